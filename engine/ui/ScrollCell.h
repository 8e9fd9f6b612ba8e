#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class ScrollListBase;
template <class TData, class TContext>
class ScrollList;

// The component on a scroll list's cell that knows which entry the cell shows. Cells are reused: the list moves a
// cell to another index when it scrolls out of view, so a cell must draw everything from its entry.
class ScrollCellBase : public Component {
 public:
  // The entry shown, −1 while the cell waits unused.
  int Index() const { return _index; }
  ScrollListBase* List() const { return _list.Get(); }

 private:
  friend class ScrollListBase;
  int _index = -1;
  Weak<ScrollListBase> _list;
};

// Base of a cell of a ScrollList<TData, TContext>: UpdateContent draws the entry (it may change the entry, which
// is the list's own copy); Context() is the list's shared context.
template <class TData, class TContext>
class ScrollCell : public ScrollCellBase {
 public:
  virtual void UpdateContent(TData& data) = 0;
  TContext* Context() const { return _context; }

 private:
  friend class ScrollList<TData, TContext>;
  TContext* _context = nullptr;
};

}  // namespace engine::ui
