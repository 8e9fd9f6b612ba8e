#pragma once

namespace engine::ui {

// Registers the UI components and their content fields ("Canvas", "RectTransform", "Image", "Text", "CanvasGroup",
// "Button", "Shadow", "ScrollList", "ScrollCell"). Image sprites in content are names looked up with FindUiSprite,
// so the sprite asset kinds must be registered on the asset store that loads the content.
void RegisterUiComponents();

}  // namespace engine::ui
