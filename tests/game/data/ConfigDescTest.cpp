/*
 * Checks the texts that LevelSkill::GetDesc and PlayerInnate::GetDesc build by putting coloured
 * numbers in place of {0} and {1}, along with the values behind them. Small helpers fill the
 * records by hand, so no document or ConfigCtl is involved and each case shows its inputs next to
 * the expected text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/data/LevelSkill.h"
#include "game/data/PlayerInnate.h"

namespace tolvek {
namespace {

// The buff is filled while still mutable and then handed out as a pointer to const, the form in
// which a skill holds it.
std::shared_ptr<const LevelBuff> BuffWorth(float value) {
  auto buff = std::make_shared<LevelBuff>();
  buff->Id = 1;
  buff->Value = value;
  return buff;
}

// A kind with one level: value and (optionally) buff as the loader would store them.
LevelSkill SkillOf(GameSkillType type, const char* desc, float value, float buffValue) {
  LevelSkill skill;
  skill.Type = type;
  skill.Desc = desc;
  skill.Values[1] = LevelSkillValue{"名", value};
  // Zero counts as a real buff value; only a negative one leaves the level without an entry, and
  // GetBuff then returns null.
  if (buffValue >= 0.f) skill.Buffs[1] = BuffWorth(buffValue);
  return skill;
}

// Placeholders are matched by number, not by place: {0} is the skill's value and {1} the buff's,
// as the reversed "{1}/{0}" shows. Dissever differs by putting the buff's value in {0}. The
// half-way cases 0.125 and 0.375 are exact in a float, so 12.5 and 37.5 are true ties and go to 12
// and 38.
TEST(ConfigSkillDesc, EachKindShowsItsNumbers) {
  struct Case {
    GameSkillType type;
    const char* desc;
    float value;
    float buffValue;  // < 0: no buff at the level
    const char* expected;
  } cases[] = {
      {GameSkillType::Backstab, "造成{0}伤害", 0.15f, -1.f, "造成<color=#bd2c2c>15%</color>伤害"},
      {GameSkillType::Thriller, "{0}", 1.25f, 0.5f, "<color=#bd2c2c>125%</color>"},  // a buff is not shown
      {GameSkillType::AmbushDMGBoost, "提升{0}", 2.5f, -1.f, "提升<color=#bd2c2c>250%</color>"},
      {GameSkillType::Shadowstep, "{0}次", 3.f, -1.f, "<color=#bd2c2c>3</color>次"},   // a count, no percent
      {GameSkillType::Shadowstep, "{0}次", 2.9f, -1.f, "<color=#bd2c2c>2</color>次"},  // fraction dropped
      {GameSkillType::VilePoisons, "{0}+{1}", 0.2f, 0.25f, "<color=#bd2c2c>20%</color>+<color=#bd2c2c>25%</color>"},
      {GameSkillType::DeathMark, "{1}/{0}", 0.3f, 0.1f, "<color=#bd2c2c>10%</color>/<color=#bd2c2c>30%</color>"},
      {GameSkillType::ClawAttack, "{0}{1}", 0.4f, 0.05f, "<color=#bd2c2c>40%</color><color=#bd2c2c>5%</color>"},
      {GameSkillType::Dissever, "提升{0}", 0.9f, 0.16f, "提升<color=#bd2c2c>16%</color>"},  // the buff's value
      {GameSkillType::LightningStrike, "{0}", 0.125f, -1.f, "<color=#bd2c2c>12%</color>"},  // half to even
      {GameSkillType::PhysicalStrengthBoost, "{0}", 0.375f, -1.f, "<color=#bd2c2c>38%</color>"},
  };
  for (const Case& c : cases) {
    const LevelSkill skill = SkillOf(c.type, c.desc, c.value, c.buffValue);
    EXPECT_EQ(skill.GetDesc(1), c.expected) << static_cast<int>(c.type) << " " << c.desc;
  }
}

TEST(ConfigSkillDesc, LevelsTheKindLacksGiveNoText) {
  const LevelSkill backstab = SkillOf(GameSkillType::Backstab, "{0}", 0.15f, -1.f);
  EXPECT_EQ(backstab.GetDesc(2), "");
  EXPECT_EQ(backstab.GetValue(2), nullptr);
  EXPECT_EQ(backstab.GetBuff(1), nullptr);
  // The kinds that show a buff need one at that level.
  EXPECT_EQ(SkillOf(GameSkillType::VilePoisons, "{0}{1}", 0.2f, -1.f).GetDesc(1), "");
  // The skill does have a value of 0.2 at level 1, but this kind shows only the buff's number, so
  // without a buff the text is empty.
  EXPECT_EQ(SkillOf(GameSkillType::Dissever, "{0}", 0.2f, -1.f).GetDesc(1), "");
}

PlayerInnate InnateOf(ValueType type, float basic, float step) {
  PlayerInnate innate;
  innate.Id = 1;
  innate.Desc = "提升{0}";
  innate.vType = type;
  innate.BasicValue = basic;
  innate.ValueStep = step;
  innate.MaxLevel = 10;
  return innate;
}

// The shown value is basic + step * (level - 1), so 1 and 0.5 at level 3 give 2. Float precision
// matters for the ties: 0.025f + 2 * 0.05f rounds to exactly 0.125 and prints 12%, whereas the
// same sum in double lies slightly above and would round to 13%.
TEST(ConfigInnateDesc, FixedInGeneralFormatPercentRoundedHalfToEven) {
  struct Case {
    ValueType type;
    float basic;
    float step;
    int level;
    const char* expected;
  } cases[] = {
      {ValueType::Fixed, 1.f, 0.5f, 3, "提升<color=#bd2c2c>2</color>"},
      {ValueType::Fixed, 1.f, 0.5f, 2, "提升<color=#bd2c2c>1.5</color>"},
      {ValueType::Fixed, 0.5f, 0.5f, 1, "提升<color=#bd2c2c>0.5</color>"},
      {ValueType::Fixed, 150.f, 25.f, 5, "提升<color=#bd2c2c>250</color>"},
      {ValueType::Fixed, 0.1f, 0.2f, 2, "提升<color=#bd2c2c>0.3</color>"},  // 0.1f + 0.2f to 7 digits
      {ValueType::Percent, 0.1f, 0.05f, 3, "提升<color=#bd2c2c>20%</color>"},
      {ValueType::Percent, 0.1f, 0.05f, 1, "提升<color=#bd2c2c>10%</color>"},
      {ValueType::Percent, 0.025f, 0.05f, 3, "提升<color=#bd2c2c>12%</color>"},  // 12.5 goes to even
      {ValueType::Percent, 0.025f, 0.05f, 4, "提升<color=#bd2c2c>18%</color>"},  // 17.5 goes to even
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InnateOf(c.type, c.basic, c.step).GetDesc(c.level), c.expected)
        << static_cast<int>(c.type) << " " << c.basic << "+" << c.step << " level " << c.level;
  }
}

TEST(ConfigInnateDesc, ValueGrowsByStepPerLevelAfterTheFirst) {
  const PlayerInnate innate = InnateOf(ValueType::Percent, 0.2f, 0.05f);
  EXPECT_FLOAT_EQ(innate.GetValue(1), 0.2f);
  EXPECT_FLOAT_EQ(innate.GetValue(2), 0.25f);
  // Six steps after the first level: 0.2 + 6 * 0.05 = 0.5. EXPECT_FLOAT_EQ allows for the rounding
  // of the float sum.
  EXPECT_FLOAT_EQ(innate.GetValue(7), 0.5f);
}

}  // namespace
}  // namespace tolvek
