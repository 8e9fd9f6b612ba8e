/*
 * Builds a small config document in memory from embedded JSON text. Each call parses the text anew
 * and returns its own copy, so a test can change a cell without affecting another test. Rows refer
 * to one another by number: mapId 11 and 12 in guaiwu and prop match guanqia ids, and the nonzero
 * buff numbers in skill and talent match ids in buff. Changing one side of such a pair leaves the
 * other pointing at nothing.
 */
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/data/ConfigCtl.h"

namespace tolvek::test {

// A small document that reads cleanly and touches every rule of the reader once. Tests change one thing in it.
inline nlohmann::json SmallConfigDocument() {
  // The unevenness of the rows is useful and should survive edits. The skill rows of type 6 come
  // as levels 1, 3, 2, the guanqia ids as 11, 21, 12 and the talent ids as 3, 1, 2, so a reader
  // cannot lean on sorted input. A place is the text "3;5;" in one row and the number 7 in
  // another, and hp is 12.5 once. The raw string ends at the first closing bracket followed by a
  // quote, so no cell may contain that pair. Malformed JSON makes parse throw in whichever test
  // asks for the document.
  return nlohmann::json::parse(R"({
  "juese": [
    {"level": 1, "hp": 1000, "atk": 100, "cost": 0},
    {"level": 2, "hp": 1200, "atk": 120, "cost": 50}
  ],
  "guaiwu": [
    {"place": "3;5;", "mapId": 11, "hp": 500, "atk": 20, "monsterId": 1, "killReward": 10, "name": "守卫"},
    {"place": 7, "mapId": 11, "hp": 12.5, "atk": 30, "monsterId": 2, "killReward": 20, "name": "弓箭手"},
    {"place": 99, "mapId": 12, "hp": 5000, "atk": 80, "monsterId": 3, "killReward": 300, "name": "山贼头目"}
  ],
  "xingxiang": [
    {"id": 1, "icon": "portrait_1"},
    {"id": 3, "icon": "portrait_3"}
  ],
  "buff": [
    {"id": 1, "type": 2, "effect": 1, "name": "剧毒", "duration": 2, "interval": 1, "data": 25, "buffEffect": "p_buff_poison"},
    {"id": 2, "type": 1, "effect": 5, "name": "狂热", "duration": 2.5, "interval": 0, "data": 10, "buffEffect": ""}
  ],
  "skill": [
    {"type": 7, "level": 1, "name": "影步 I", "data": 5, "buff": 0, "icon": "skill_7", "smallIcon": "skill_7_s",
     "describe": "连续斩杀{0}名敌人", "sound": "fenshen", "skillEffect": ""},
    {"type": 6, "level": 1, "name": "背刺 I", "data": 15, "buff": 0, "icon": "skill_6", "smallIcon": "skill_6_s",
     "describe": "造成{0}额外伤害", "sound": "beici", "skillEffect": "p_first"},
    {"type": 6, "level": 3, "name": "背刺 III", "data": 35, "buff": 1, "icon": "other", "smallIcon": "other_s",
     "describe": "other", "sound": "other", "skillEffect": "p_second"},
    {"type": 6, "level": 2, "name": "背刺 II", "data": 25, "buff": 0, "icon": "other", "smallIcon": "other_s",
     "describe": "other", "sound": "other", "skillEffect": "p_backstab"},
    {"type": 8, "level": 1, "name": "剧毒 I", "data": 20, "buff": 1, "icon": "skill_8", "smallIcon": "skill_8_s",
     "describe": "造成{0}额外伤害，每秒{1}", "sound": "duyao", "skillEffect": ""}
  ],
  "guanqia": [
    {"id": 11, "big": 1, "small": 1, "name": "林间小径", "type": 1, "reward": 100, "multiple": 2, "advertisement": 1,
     "map": "map_1_1", "style": 1},
    {"id": 21, "big": 2, "small": 1, "name": "沙漠集市", "type": 3, "reward": 200, "multiple": 2, "advertisement": 0,
     "map": "map_2_1", "style": 2},
    {"id": 12, "big": 1, "small": 2, "name": "山寨大门", "type": 2, "reward": 150, "multiple": 3, "advertisement": 2,
     "map": "map_1_2", "style": 3}
  ],
  "prop": [
    {"id": "1;2", "mapId": 11, "image": 1, "type": 1, "name": "木宝箱", "data": 50},
    {"id": 1, "mapId": 12, "image": 3, "type": 1, "name": "金宝箱", "data": 200}
  ],
  "talent": [
    {"id": 3, "name": "迅捷", "describe": "移动速度提升{0}", "upperLimit": 10, "colour": 1, "icon": "innate_3",
     "type": 2, "basics": 10, "promote": 5, "probability": 50, "buff": 0},
    {"id": 1, "name": "力量", "describe": "攻击力提升{0}", "upperLimit": 5, "colour": 2, "icon": "innate_1",
     "type": 1, "basics": 1, "promote": 0.5, "probability": 30, "buff": 0},
    {"id": 2, "name": "连杀狂热", "describe": "伤害提升{0}", "upperLimit": 3, "colour": 3, "icon": "innate_2",
     "type": 2, "basics": 5, "promote": 5, "probability": 20, "buff": 2}
  ],
  "talentCost": [
    {"cost": 100},
    {"cost": 200},
    {"cost": 300}
  ]
})");
}

}  // namespace tolvek::test
