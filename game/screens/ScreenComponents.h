#pragma once

namespace tolvek {

// The progression screens' component types and the button actions their layouts bind.
void RegisterScreenComponents();

}  // namespace tolvek
