#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollCell.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {

class RectTransform;

// A scrolling list that only builds the cells in view. Entries sit in a row (or column) of equal cells inside the
// object's rectangle (the viewport); scrolling moves the content and hands cells that leave the view to the entries
// coming in. Cells come from the template CellPrefab or from a factory set in code; a made cell without a
// ScrollCellBase component gets a plain one.
//
// The scroll position is the distance in canvas units the content has moved from its start: 0 shows the first
// entry at the start edge (left, or top for a vertical list). With Movement::Clamped it stays within
// 0..MaxScrollPosition(), so the end entries cannot be brought to the middle unless padding makes room; with
// Movement::Unrestricted any position holds.
class ScrollListBase : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Movement { Clamped, Unrestricted };
  using CellFactory = std::function<GameObject*(Transform& content)>;

  std::string CellPrefab;  // template key of a cell
  float CellSize = 100.f;  // along the axis, canvas units
  float Spacing = 0.f;
  float PaddingStart = 0.f;
  float PaddingEnd = 0.f;
  Axis Direction = Axis::Horizontal;
  Movement MovementType = Movement::Clamped;
  bool Draggable = true;
  bool UnscaledTime = false;  // scroll animations count real time instead of game time
  // Parent of the cells, moved by scrolling; a child named "Content" is used (or made) when not set, or once the
  // one it had is destroyed.
  Weak<RectTransform> Content;

  void SetCellFactory(CellFactory factory) { _factory = std::move(factory); }

  int TotalCount() const { return _count; }
  // Sets the number of entries and redraws every cell in view (a list without typed entries uses this).
  void SetTotalCount(int count);
  // Redraws every cell in view from its entry.
  void RefreshCells();

  float ScrollPosition() const { return _scroll; }
  void SetScrollPosition(float position);
  float MaxScrollPosition() const;
  float ViewportLength() const;
  float ContentLength() const;
  // Where the cell of `index` starts, from the content's start edge.
  float CellStart(int index) const;

  // Scrolls so that the cell of `index` (clamped to the entries) sits at `alignment` of the viewport: 0 at the
  // start edge, 0.5 centred, 1 at the end edge. Over `duration` seconds with an ease-out (a tween with this list
  // as target, from the next frame on), at once for 0 or less. A new scroll or a drag replaces a running one.
  void ScrollToIndex(int index, float alignment = 0.f, float duration = 0.f);
  bool IsScrolling() const { return _scrollTween.IsActive(); }
  void StopScrolling() { _scrollTween.Kill(); }

  // Cells in view, in entry order.
  std::vector<ScrollCellBase*> VisibleCells() const;
  ScrollCellBase* CellAt(int index) const;
  // Cells made so far (shown or waiting), for tests of reuse.
  int MadeCellCount() const { return static_cast<int>(_cells.size()); }

  void Awake() override;
  void Update() override;

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 protected:
  // Draws entry `index` into `cell`; the typed list hands the cell its entry.
  virtual void UpdateCell(ScrollCellBase& cell, int index);
  // Places and fills the cells for the current scroll position.
  void Layout();

 private:
  struct Slot {
    Weak<GameObject> Object;
    Weak<ScrollCellBase> Cell;
  };
  void EnsureContent();
  void LayoutContent();
  Slot* MakeCell();
  void PlaceCell(ScrollCellBase& cell, int index);
  float Clamp(float position) const;
  void ApplyScroll(float position);

  CellFactory _factory;
  std::vector<Slot> _cells;
  int _count = 0;
  float _scroll = 0.f;
  Tween _scrollTween;
};

// A scroll list of entries of type TData with a context shared by its cells, which derive from
// ScrollCell<TData, TContext>. The list keeps its own copy of the entries; hand pointers or shared pointers as
// TData when cells must change the caller's records.
template <class TData, class TContext>
class ScrollList : public ScrollListBase {
 public:
  TContext Context{};

  void SetItems(std::vector<TData> items) {
    _items = std::move(items);
    SetTotalCount(static_cast<int>(_items.size()));
  }
  // Change entries in place, then RefreshCells.
  std::vector<TData>& Items() { return _items; }
  const std::vector<TData>& Items() const { return _items; }

 protected:
  void UpdateCell(ScrollCellBase& cell, int index) override {
    if (index < 0 || index >= static_cast<int>(_items.size())) return;
    if (auto* typed = dynamic_cast<ScrollCell<TData, TContext>*>(&cell)) {
      typed->_context = &Context;
      typed->UpdateContent(_items[static_cast<size_t>(index)]);
    }
  }

 private:
  std::vector<TData> _items;
};

}  // namespace engine::ui
