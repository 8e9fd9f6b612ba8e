#pragma once

namespace tolvek {

// Registers the framework's scene components (Main, Scheduler, SplashCtl and the save database component) with
// their content fields. Safe to call more than once.
void RegisterCoreComponents();

}  // namespace tolvek
