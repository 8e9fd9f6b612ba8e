/*
 * Keeps a pool of cell objects just large enough to cover the entries in view. Drags, direct
 * position changes and the scroll animation go through ApplyScroll, which limits the position and
 * then runs Layout; Update runs Layout again each frame. Layout moves the content object, frees
 * cells whose entry left the view and gives them to entries coming in, calling the virtual
 * UpdateCell to draw them. A cell's _index is the state all this turns on: −1 marks a hidden cell
 * ready for reuse, any other value the entry it shows.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ScrollListBase::Awake() { EnsureContent(); }

void ScrollListBase::EnsureContent() {
  if (Content) return;
  Transform& t = GetTransform();
  Transform* found = t.Find("Content");
  GameObject* go = found ? &found->GetGameObject() : GameObject::Create("Content", &t);
  Content = &RectTransform::Of(*go);
}

float ScrollListBase::ViewportLength() const {
  Vec2 s = RectTransform::Of(GetGameObject()).Size();
  return Direction == Axis::Horizontal ? s.x : s.y;
}

// With PaddingStart 10, CellSize 100 and Spacing 5, cell 2 starts at 10 + 2 × 105 = 220.
float ScrollListBase::CellStart(int index) const {
  return PaddingStart + static_cast<float>(index) * (CellSize + Spacing);
}

// Spacing counts only between cells, so three cells of the example in CellStart take 220 + 100
// plus PaddingEnd.
float ScrollListBase::ContentLength() const {
  if (_count <= 0) return PaddingStart + PaddingEnd;
  return CellStart(_count - 1) + CellSize + PaddingEnd;
}

// Content shorter than the viewport gives 0, which also keeps the bounds in Clamp in order.
float ScrollListBase::MaxScrollPosition() const { return std::max(0.f, ContentLength() - ViewportLength()); }

float ScrollListBase::Clamp(float position) const {
  // NaN or infinity keeps the current position; otherwise it would reach the cast to an index in
  // Layout.
  if (!std::isfinite(position)) return _scroll;
  return MovementType == Movement::Clamped ? std::clamp(position, 0.f, MaxScrollPosition()) : position;
}

// Leaves the tween alone, because the tween itself calls this on each step. Outside callers use
// SetScrollPosition, which ends a running animation first.
void ScrollListBase::ApplyScroll(float position) {
  _scroll = Clamp(position);
  Layout();
}

void ScrollListBase::SetScrollPosition(float position) {
  _scrollTween.Kill();
  ApplyScroll(position);
}

void ScrollListBase::SetTotalCount(int count) {
  _count = std::max(0, count);
  // Fewer entries can shorten the range, so the position is limited again before cells are chosen.
  _scroll = Clamp(_scroll);
  Layout();
  // Layout draws only cells that were given a new entry; this redraws those that kept their index
  // but whose data may have changed.
  RefreshCells();
}

void ScrollListBase::ScrollToIndex(int index, float alignment, float duration) {
  if (_count <= 0) return;
  index = std::clamp(index, 0, _count - 1);
  // Alignment shares out the room left beside the cell: with a viewport of 500, a cell of 100
  // starting at 220 and alignment 0.5, the target is 220 − 0.5 × 400 = 20.
  float target = Clamp(CellStart(index) - alignment * (ViewportLength() - CellSize));
  // Written as a negation so that a NaN duration also jumps at once.
  if (!(duration > 0.f)) {
    SetScrollPosition(target);
    return;
  }
  _scrollTween.Kill();
  _scrollTween = Tween::To<float>(
                     this, [this] { return _scroll; }, [this](float v) { ApplyScroll(v); }, target, duration)
                     .SetEase(Ease::OutQuad)
                     .SetUpdate(UnscaledTime);
}

void ScrollListBase::Update() {
  // Catches a viewport resized by its parent's layout.
  Layout();
}

void ScrollListBase::LayoutContent() {
  bool h = Direction == Axis::Horizontal;
  // The content hangs from the start edge (left or top) and stretches across the list. Set only what changed:
  // every setter lays the whole content out again.
  Vec2 anchorMin = h ? Vec2{0.f, 0.f} : Vec2{0.f, 1.f};
  Vec2 anchorMax = h ? Vec2{0.f, 1.f} : Vec2{1.f, 1.f};
  Vec2 pivot = h ? Vec2{0.f, 0.5f} : Vec2{0.5f, 1.f};
  Vec2 size = h ? Vec2{ContentLength(), 0.f} : Vec2{0.f, ContentLength()};
  // The signs differ because the content moves left to show later entries in a row, but up, along
  // positive y, in a column.
  Vec2 pos = h ? Vec2{-_scroll, 0.f} : Vec2{0.f, _scroll};
  if (Content->AnchorMin() != anchorMin || Content->AnchorMax() != anchorMax) Content->SetAnchors(anchorMin, anchorMax);
  if (Content->Pivot() != pivot) Content->SetPivot(pivot);
  if (Content->SizeDelta() != size) Content->SetSizeDelta(size);
  if (Content->AnchoredPosition() != pos) Content->SetAnchoredPosition(pos);
}

// Positions are relative to the content, so a scroll step moves the content alone and placed cells
// follow. Across the axis the cell is centred.
void ScrollListBase::PlaceCell(ScrollCellBase& cell, int index) {
  RectTransform& rt = RectTransform::Of(cell.GetGameObject());
  float start = CellStart(index);
  if (Direction == Axis::Horizontal) {
    rt.SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    rt.SetPivot({0.f, 0.5f});
    rt.SetAnchoredPosition({start, 0.f});
  } else {
    rt.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    rt.SetPivot({0.5f, 1.f});
    rt.SetAnchoredPosition({0.f, -start});
  }
}

ScrollListBase::Slot* ScrollListBase::MakeCell() {
  GameObject* go = nullptr;
  // A factory takes precedence: when it returns null, CellPrefab is not tried.
  if (_factory) {
    go = _factory(Content->GetTransform());
    if (go && go->GetTransform().Parent() != &Content->GetTransform())
      go->GetTransform().SetParent(&Content->GetTransform(), false);
  } else if (!CellPrefab.empty()) {
    go = GetGameObject().GetEngine().Assets().Instantiate(CellPrefab, &Content->GetTransform());
  }
  if (!go) {
    Log::Error("ScrollList \"" + Name() + "\": cannot make a cell (no factory, or template \"" + CellPrefab +
               "\" missing)");
    return nullptr;
  }
  ScrollCellBase* cell = go->GetComponent<ScrollCellBase>();
  if (!cell) cell = go->AddComponent<ScrollCellBase>();
  cell->_list = Weak<ScrollListBase>(this);
  _cells.push_back({Weak<GameObject>(go), Weak<ScrollCellBase>(cell)});
  // Points into _cells, so it holds only until the vector next grows or is erased from; Layout
  // finishes with it before making another cell.
  return &_cells.back();
}

void ScrollListBase::Layout() {
  EnsureContent();
  // Cells destroyed from outside (a parent cleared its children) are forgotten.
  std::erase_if(_cells, [](const Slot& s) { return !s.Object || !s.Cell || s.Object->IsDestroyPending(); });
  LayoutContent();

  // This empty range stands when there are no entries or the sizes are unusable, so the loop below
  // hides every cell.
  int first = 0, last = -1;
  float stride = CellSize + Spacing;
  if (_count > 0 && CellSize > 0.f && stride > 0.f) {
    float view = ViewportLength();
    // With the CellStart example, a scroll of 322 gives floor(312 / 105) = 2, but cell 2 ends at
    // 320, so the trimming below moves first on to 3.
    first = std::max(0, static_cast<int>(std::floor((_scroll - PaddingStart) / stride)));
    last = std::min(_count - 1, static_cast<int>(std::floor((_scroll + view - PaddingStart) / stride)));
    // Only cells that overlap the view, not ones that merely touch its edge.
    while (first <= last && CellStart(first) + CellSize <= _scroll) ++first;
    while (last >= first && CellStart(last) >= _scroll + view) --last;
  }

  // Cells leaving the view wait, hidden, for an entry coming in.
  for (Slot& s : _cells) {
    // Runs before new entries are served, so a cell freed here can be reused in the same pass.
    if (s.Cell->_index >= 0 && (s.Cell->_index < first || s.Cell->_index > last)) {
      s.Cell->_index = -1;
      s.Object->SetActive(false);
    }
  }
  for (int i = first; i <= last; ++i) {
    if (CellAt(i)) continue;
    Slot* slot = nullptr;
    for (Slot& s : _cells) {
      if (s.Cell->_index < 0) {
        slot = &s;
        break;
      }
    }
    if (!slot) slot = MakeCell();
    // MakeCell has logged the failure; the remaining entries stay without cells until a later
    // Layout tries again.
    if (!slot) return;
    slot->Cell->_index = i;
    slot->Object->SetActive(true);
    PlaceCell(*slot->Cell, i);
    UpdateCell(*slot->Cell, i);
  }
}

void ScrollListBase::RefreshCells() {
  for (ScrollCellBase* c : VisibleCells()) UpdateCell(*c, c->_index);
}

void ScrollListBase::UpdateCell(ScrollCellBase&, int) {}

std::vector<ScrollCellBase*> ScrollListBase::VisibleCells() const {
  std::vector<ScrollCellBase*> out;
  for (const Slot& s : _cells) {
    if (s.Object && s.Cell && s.Cell->_index >= 0) out.push_back(s.Cell.Get());
  }
  // Slots stand in the order they were made, which reuse soon separates from entry order.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->_index < b->_index; });
  return out;
}

ScrollCellBase* ScrollListBase::CellAt(int index) const {
  for (const Slot& s : _cells) {
    if (s.Object && s.Cell && s.Cell->_index == index) return s.Cell.Get();
  }
  return nullptr;
}

void ScrollListBase::OnBeginDrag(PointerEventData&) { _scrollTween.Kill(); }

void ScrollListBase::OnDrag(PointerEventData& eventData) {
  if (!Draggable) return;
  Canvas* root = RectTransform::Of(GetGameObject()).RootCanvas();
  float scale = root ? root->ScaleFactor() : 1.f;
  // The pointer's movement is divided by the canvas scale to get canvas units: 30 at a scale of 2
  // scrolls by 15.
  Vec2 d = eventData.Delta / scale;
  // The content follows the finger: dragging right or down shows earlier entries.
  SetScrollPosition(Direction == Axis::Horizontal ? _scroll - d.x : _scroll + d.y);
}

void ScrollListBase::OnEndDrag(PointerEventData&) {}

}  // namespace engine::ui
