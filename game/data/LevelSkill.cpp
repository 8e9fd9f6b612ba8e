/*
 * Looks up a skill's value and buff for a level and builds the highlighted description from them.
 * GetDesc fetches both, then chooses by kind which of them fill the placeholders of Desc.
 */
#include "game/data/LevelSkill.h"

#include "game/data/detail/ConfigFormat.h"

namespace tolvek {
namespace {

std::string HighlightPercent(float fraction) {
  std::string text(detail::kHighlightOpen);
  text += detail::PercentText(fraction);
  text += detail::kHighlightPercentClose;
  return text;
}

std::string HighlightWhole(float value) {
  std::string text(detail::kHighlightOpen);
  text += detail::WholeNumberText(value);
  text += detail::kHighlightClose;
  return text;
}

}  // namespace

const LevelSkillValue* LevelSkill::GetValue(int32_t level) const {
  const auto it = Values.find(level);
  return it == Values.end() ? nullptr : &it->second;
}

const LevelBuff* LevelSkill::GetBuff(int32_t level) const {
  const auto it = Buffs.find(level);
  return it == Buffs.end() ? nullptr : it->second.get();
}

std::string LevelSkill::GetDesc(int32_t level) const {
  const LevelSkillValue* value = GetValue(level);
  const LevelBuff* buff = GetBuff(level);
  switch (Type) {
    // The value of this kind is a count, so it takes the whole-number text, not the percent one.
    case GameSkillType::Shadowstep:
      if (!value) return {};
      return detail::FormatComposite(Desc, {HighlightWhole(value->Value)});
    case GameSkillType::VilePoisons:
    case GameSkillType::DeathMark:
    case GameSkillType::ClawAttack:
      if (!value || !buff) return {};
      // The order is fixed by the text: the value fills {0} and the buff {1}.
      return detail::FormatComposite(Desc, {HighlightPercent(value->Value), HighlightPercent(buff->Value)});
    // Only the buff is shown, as {0}, so a level without a value entry still gets its text.
    case GameSkillType::Dissever:
      if (!buff) return {};
      return detail::FormatComposite(Desc, {HighlightPercent(buff->Value)});
    default:
      if (!value) return {};
      return detail::FormatComposite(Desc, {HighlightPercent(value->Value)});
  }
}

}  // namespace tolvek
