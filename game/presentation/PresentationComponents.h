#pragma once

namespace tolvek {

// Registers the presentation components (damage numbers, post-processing) with their content fields. Safe to
// call twice.
void RegisterPresentationComponents();

}  // namespace tolvek
