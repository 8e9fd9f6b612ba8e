#pragma once

namespace tolvek {

// Registers the advert button and the development advert page with their content fields. Safe to call twice.
void RegisterAdComponents();

}  // namespace tolvek
