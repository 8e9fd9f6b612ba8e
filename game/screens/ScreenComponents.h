#pragma once

namespace tolvek {

// The progression screens' component types and the button actions their layouts bind.
void RegisterScreenComponents();
// The skill strip's part of the start-up sequence.
void InstallScreenStartupHooks();

class GameNextSkillRect;
// The main scene's skill strip, or null before the context has it.
GameNextSkillRect* FindSkillStrip();

}  // namespace tolvek
