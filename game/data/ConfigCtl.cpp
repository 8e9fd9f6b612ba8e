/*
 * Reads the JSON configuration into typed tables and answers lookups from them. Load fetches the
 * asset and hands its text to LoadFromText, which parses it and lets a DocumentReader fill a fresh
 * ConfigTables row by row. The first bad cell, key or row stops the read by exception, and the new
 * tables replace the old ones only after a complete read. The Find methods return pointers into
 * the current tables, so a later successful load ends the life of what they returned.
 */
#include "game/data/ConfigCtl.h"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"
#include "game/data/detail/ConfigReader.h"
#include "game/data/detail/ConfigTables.h"

namespace tolvek {
namespace {

using detail::ConfigTables;
using nlohmann::json;

// Thrown inside the reader only; LoadFromText turns it into a ConfigError.
struct ReadFailure {
  ConfigError Error;
};

// Words for error messages. The float test must come before is_number, which is also true for
// floats, and null is handled first because it takes no article.
std::string KindName(const json& value) {
  if (value.is_null()) return "null";
  if (value.is_number_float()) return "a number with a fraction";
  if (value.is_number()) return "a number";
  return std::string("a ") + value.type_name();
}

// Reads the document's tables in their fixed order into a fresh ConfigTables. The order matters because skills
// and innates take their buffs from the buff table, which lives only while reading.
class DocumentReader {
 public:
  // Keeps a reference to `out`, which must outlive the reader. After a failure `out` holds the
  // rows read so far, so the caller has to discard it.
  DocumentReader(std::string_view fileName, ConfigTables& out) : _fileName(fileName), _out(out) {}

  // A table absent from the document is an error, while root keys not named here are never looked
  // at.
  void Read(const json& root) {
    if (!root.is_object()) Fail("", "the document is " + KindName(root) + ", not an object of tables");
    ForEachRow(root, "juese", [this] { ReadPlayer(); });
    ForEachRow(root, "guaiwu", [this] { ReadMonster(); });
    ForEachRow(root, "xingxiang", [this] { ReadPortrait(); });
    ForEachRow(root, "buff", [this] { ReadBuff(); });
    ForEachRow(root, "skill", [this] { ReadSkill(); });
    ForEachRow(root, "guanqia", [this] { ReadLevel(); });
    ForEachRow(root, "prop", [this] { ReadProp(); });
    ForEachRow(root, "talent", [this] { ReadInnate(); });
    ForEachRow(root, "talentCost", [this] { _out.InnateCosts.push_back(Int("cost")); });
  }

 private:
  // Builds the error from the reader's current position, so callers pass only the key and the
  // reason. An empty key means the fault lies with the document, table or row as a whole.
  [[noreturn]] void Fail(std::string key, std::string reason) const {
    ConfigError error;
    error.FileName = _fileName;
    error.Table = _table;
    error.Row = _row;
    error.RowCount = _rowCount;
    error.Key = std::move(key);
    error.Reason = std::move(reason);
    throw ReadFailure{std::move(error)};
  }

  // Sets the position that Fail reports and the row that Cell reads, then calls `readRow` once per
  // element. An empty array is accepted and counts 0 rows.
  void ForEachRow(const json& root, const char* table, const std::function<void()>& readRow) {
    _table = table;
    _row = -1;
    _rowCount = 0;
    const auto it = root.find(table);
    if (it == root.end()) Fail("", "the table is missing");
    if (!it->is_array()) Fail("", "the table is " + KindName(*it) + ", not an array of rows");
    _rowCount = static_cast<int>(it->size());
    for (const json& row : *it) {
      // Advanced before the row is checked, so an error about the row's own kind already carries
      // its index.
      ++_row;
      if (!row.is_object()) Fail("", "the row is " + KindName(row) + ", not an object");
      _current = &row;
      readRow();
    }
    // Reached only when every row was read, so the counts follow the reading order and include no
    // partly read table.
    _out.RowCounts.emplace_back(table, _rowCount);
    _current = nullptr;
  }

  // Every typed getter goes through here, so a missing or null value fails before any conversion
  // is tried. Valid only while ForEachRow has a current row.
  const json& Cell(const char* key) const {
    const auto it = _current->find(key);
    if (it == _current->end()) Fail(key, "the key is missing");
    if (it->is_null()) Fail(key, "the value is null");
    return *it;
  }

  // Rows are found by their key, so a key seen before, in this table, is an error naming both rows.
  template <class K>
  void Claim(std::map<K, int>& seen, const K& key, const char* keyName, const std::string& what) const {
    // emplace leaves an existing entry alone, so `it->second` is the row that first used the key.
    // Rows are stored from 0 and reported from 1: a key first seen at index 2 and again at index 4
    // is reported as rows 3 and 5.
    const auto [it, fresh] = seen.emplace(key, _row);
    if (fresh) return;
    // Happens when one id list repeats an id, as in "3;3".
    if (it->second == _row) Fail(keyName, what + " is listed twice in this row");
    Fail(keyName,
         what + " is defined twice, in rows " + std::to_string(it->second + 1) + " and " + std::to_string(_row + 1));
  }

  int32_t Int(const char* key) const { return detail::ReadInteger(Cell(key)); }
  int64_t Long(const char* key) const { return detail::ReadLong(Cell(key)); }
  float Float(const char* key) const { return detail::ReadFloat(Cell(key)); }

  std::string Text(const char* key) const {
    const json& value = Cell(key);
    std::optional<std::string> text = detail::ReadText(value);
    if (!text) Fail(key, "expected text, found " + KindName(value));
    return std::move(*text);
  }

  // A single bad piece fails the whole row, so callers never receive a partial list.
  std::vector<int32_t> IdList(const char* key) const {
    const json& value = Cell(key);
    detail::IdListResult list = detail::ReadIdList(value);
    if (list.NotText) Fail(key, "expected an id list such as \"3;5\", found " + KindName(value));
    if (list.BadPiece) Fail(key, "the id-list piece \"" + *list.BadPiece + "\" is not a decimal 32-bit integer");
    return std::move(list.Ids);
  }

  void ReadPlayer() {
    PlayerConfig player;
    player.Level = Int("level");
    player.HP = Long("hp");
    player.ATK = Long("atk");
    player.Cost = Long("cost");
    // Claimed before the order check below, so a repeated level is reported as a duplicate with
    // both rows, not as a misnumbered one.
    Claim(_playerRows, player.Level, "level", "player level " + std::to_string(player.Level));
    // The game finds a player level by its row, so the rows must be the levels in order.
    if (player.Level != _row + 1) {
      Fail("level", "player levels are numbered by their order in the table: this row is level " +
                        std::to_string(_row + 1) + ", found " + std::to_string(player.Level));
    }
    _out.Players.push_back(player);
  }

  // One row can describe several monsters: with "3;5" in `place`, ids 3 and 5 of the map each get
  // a copy of the same stats, differing only in Id.
  void ReadMonster() {
    const std::vector<int32_t> ids = IdList("place");
    MonsterConfig monster;
    monster.MapId = Int("mapId");
    monster.HP = Long("hp");
    monster.ATK = Long("atk");
    monster.DisplayId = Int("monsterId");
    monster.KillReward = Long("killReward");
    monster.Name = Text("name");
    auto& map = _out.Monsters[monster.MapId];
    for (const int32_t id : ids) {
      monster.Id = id;
      // The key includes the map, so the same id may appear again on another map.
      Claim(_monsterRows, std::pair(monster.MapId, id), "place",
            "monster " + std::to_string(id) + " of map " + std::to_string(monster.MapId));
      map.emplace(id, monster);
    }
  }

  void ReadPortrait() {
    MonsterDisplay display;
    display.Id = Int("id");
    display.Icon = Text("icon");
    Claim(_portraitRows, display.Id, "id", "portrait " + std::to_string(display.Id));
    _out.MonsterDisplays.emplace(display.Id, display);
  }

  void ReadBuff() {
    auto buff = std::make_shared<LevelBuff>();
    buff->Id = Int("id");
    buff->Type = static_cast<GameBuffType>(Int("type"));
    buff->EffectType = static_cast<GameBuffEffectType>(Int("effect"));
    buff->Name = Text("name");
    buff->Duration = Float("duration");
    buff->Interval = Float("interval");
    // An authored 150 becomes 1.5.
    buff->Value = static_cast<float>(Int("data")) * 0.01f;  // authored as a percentage
    buff->EffectAssetName = Text("buffEffect");
    // Must precede the emplace, which would silently keep the first buff of a repeated id.
    Claim(_buffRows, buff->Id, "id", "buff " + std::to_string(buff->Id));
    _buffs.emplace(buff->Id, std::move(buff));
  }

  // Folds the rows of one skill type into a single LevelSkill: shared texts are set once, while
  // values and buffs are stored per level.
  void ReadSkill() {
    const auto type = static_cast<GameSkillType>(Int("type"));
    const int32_t level = Int("level");
    const int32_t data = Int("data");
    const int32_t buffId = Int("buff");
    // Every row must carry every key, though only the first row of a kind supplies these texts.
    std::string icon = Text("icon");
    std::string smallIcon = Text("smallIcon");
    std::string desc = Text("describe");
    std::string sound = Text("sound");
    std::string name = Text("name");
    Claim(_skillRows, std::pair(static_cast<int32_t>(type), level), "level",
          "skill type " + std::to_string(static_cast<int32_t>(type)) + " level " + std::to_string(level));

    // `created` is true only for the first row of a type; later rows get the existing entry and
    // add their level to it.
    auto [it, created] = _out.Skills.try_emplace(type);
    LevelSkill& skill = it->second;
    if (created) {
      skill.Type = type;
      skill.Icon = std::move(icon);
      skill.SmallIcon = std::move(smallIcon);
      skill.Desc = std::move(desc);
      skill.AudioName = std::move(sound);
    }
    skill.EffectAssetName = Text("skillEffect");  // the last row of a kind wins

    const auto buff = _buffs.find(buffId);
    // A buff id without a row in the buff table is not an error: the level simply gets no entry in
    // Buffs.
    if (buff != _buffs.end()) skill.Buffs.emplace(level, buff->second);

    LevelSkillValue value;
    value.Name = std::move(name);
    // Shadowstep counts dash-kills; every other kind is authored as a percentage.
    value.Value = type == GameSkillType::Shadowstep ? static_cast<float>(data) : static_cast<float>(data) * 0.01f;
    skill.Values.emplace(level, std::move(value));
  }

  void ReadLevel() {
    LevelConfig level;
    level.Id = Int("id");
    level.LevelIndex = Int("big");
    level.SubLevelIndex = Int("small");
    level.LevelName = Text("name");
    level.Type = static_cast<LevelType>(Int("type"));
    level.PassReward = Int("reward");
    level.AdMultiple = Int("multiple");
    // Only the number 1 turns this on; any other integer leaves it off.
    level.IsShowAD = Int("advertisement") == 1;
    level.MapAssetName = Text("map");
    level.MapStyle = Int("style");
    Claim(_levelRows, level.Id, "id", "sub-level " + std::to_string(level.Id));
    // A second uniqueness rule beside the id: two rows with different ids still clash when they
    // share level and sub-level numbers.
    Claim(_subLevelRows, std::pair(level.LevelIndex, level.SubLevelIndex), "small",
          "sub-level " + std::to_string(level.SubLevelIndex) + " of level " + std::to_string(level.LevelIndex));
    // Sub-levels are found by their position among their level's rows, so the positions and numbers must agree.
    std::vector<LevelConfig>& subLevels = _out.Levels[level.LevelIndex];
    // The rows of one level need not be adjacent, because each level's own list is counted. With
    // two sub-levels of level 4 already stored, its next row must be number 3.
    const auto expected = static_cast<int32_t>(subLevels.size()) + 1;
    if (level.SubLevelIndex != expected) {
      Fail("small", "sub-levels are numbered by their order in the table: this row is sub-level " +
                        std::to_string(expected) + " of level " + std::to_string(level.LevelIndex) + ", found " +
                        std::to_string(level.SubLevelIndex));
    }
    subLevels.push_back(std::move(level));
  }

  // Like monsters, one row can serve several ids of a map; each id gets its own copy of the
  // reward.
  void ReadProp() {
    const std::vector<int32_t> ids = IdList("id");
    const int32_t mapId = Int("mapId");
    LevelPropReward reward;
    reward.DisplayId = Int("image");
    reward.Type = Int("type");
    reward.Name = Text("name");
    reward.Data = Int("data");
    auto& map = _out.PropRewards[mapId];
    for (const int32_t id : ids) {
      Claim(_propRows, std::pair(mapId, id), "id", "prop " + std::to_string(id) + " of map " + std::to_string(mapId));
      map.emplace(id, reward);
    }
  }

  void ReadInnate() {
    PlayerInnate innate;
    innate.Id = Int("id");
    innate.Name = Text("name");
    innate.Desc = Text("describe");
    innate.MaxLevel = Int("upperLimit");
    innate.Quality = static_cast<InnateQuality>(Int("colour"));
    innate.Icon = Text("icon");
    innate.vType = static_cast<ValueType>(Int("type"));
    innate.BasicValue = Float("basics");
    innate.ValueStep = Float("promote");
    const int32_t weight = Int("probability");
    const int32_t buffId = Int("buff");
    // Both numbers are scaled together so that base and step stay in the same unit: 5 and 2 become
    // about 0.05 and 0.02. Other value types keep the authored numbers.
    if (innate.vType == ValueType::Percent) {
      innate.BasicValue *= 0.01f;
      innate.ValueStep *= 0.01f;
    }
    // The draw walks these running totals in order, so they must rise and stay inside 32 bits.
    if (weight < 0) Fail("probability", "a weight must not be negative, found " + std::to_string(weight));
    // Added in 64 bits, so the sum cannot overflow before it is compared with the 32-bit limit.
    const int64_t total = static_cast<int64_t>(_out.InnateMaxProbability) + weight;
    if (total > std::numeric_limits<int32_t>::max()) Fail("probability", "the weights add up past 2147483647");
    _out.InnateMaxProbability = static_cast<int32_t>(total);
    // Stores the running total, not the row's own weight: weights 30, 20 and 50 give 30, 50 and
    // 100. A weight of 0 repeats the previous total.
    innate.Probability = _out.InnateMaxProbability;
    const auto buff = _buffs.find(buffId);
    if (buff != _buffs.end()) innate.Buff = buff->second;

    Claim(_innateRows, innate.Id, "id", "innate " + std::to_string(innate.Id));
    // Recorded before the push_back, while size() is still the position the innate is about to
    // take.
    _out.InnateIndexById.emplace(innate.Id, _out.Innates.size());
    _out.Innates.push_back(std::move(innate));
  }

  std::string _fileName;
  // Owned by the caller.
  ConfigTables& _out;
  std::string _table;
  // Counted from 0; -1 while no row has been reached, which marks an error about the table itself.
  int _row = -1;
  int _rowCount = 0;
  // Points into the parsed document, and is set only while a table's rows are being read.
  const json* _current = nullptr;
  std::map<int32_t, std::shared_ptr<const LevelBuff>> _buffs;
  // Each table's keys, with the row that first used each.
  std::map<int32_t, int> _playerRows, _portraitRows, _buffRows, _levelRows, _innateRows;
  // Keys made of two numbers: map and monster id, skill type and level, level and sub-level, map
  // and prop id.
  std::map<std::pair<int32_t, int32_t>, int> _monsterRows, _skillRows, _subLevelRows, _propRows;
};

// Null when the key is absent; otherwise the address of the stored value, owned by the map.
template <typename Map, typename Key>
const typename Map::mapped_type* FindIn(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

// Starts with empty tables, so lookups before the first load find nothing instead of meeting a
// null pointer.
ConfigCtl::ConfigCtl() : _tables(std::make_unique<ConfigTables>()) {}
// Defined here because unique_ptr needs the complete ConfigTables type to delete it.
ConfigCtl::~ConfigCtl() = default;

// Failure is kept in `_loadError` and logged, not thrown at the caller. A failed load leaves the
// earlier tables in use.
engine::Task ConfigCtl::Load() {
  _loadError.reset();
  std::shared_ptr<engine::AssetOperation> op = engine::AssetStore::Current().Load("c_base");
  co_await op;
  const engine::Asset* asset = op->Result();
  // A missing asset counts as a failure even if the operation reports none; the reason text
  // depends on which of the two happened.
  if (op->Failed() || !asset) {
    ConfigError error;
    error.FileName = "c_base";
    error.Reason = op->Failed() ? op->Error() : "the asset did not load";
    _loadError = std::move(error);
  } else {
    ConfigLoadResult result = LoadFromText(asset->Text(), asset->path);
    // Empty after a clean read, so this also records success.
    _loadError = std::move(result.Error);
  }
  if (_loadError) engine::Log::Error("configuration: " + _loadError->Message());
}

ConfigLoadResult ConfigCtl::LoadFromText(std::string_view text, std::string_view fileName) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors name their line and column; a number too large for a double names its text.
    ConfigError error;
    error.FileName = fileName;
    error.Reason = std::string("not valid JSON: ") + e.what();
    return {std::move(error)};
  }

  // The reader fills a separate object, so an error halfway through a table never disturbs the
  // tables in use.
  auto tables = std::make_unique<ConfigTables>();
  try {
    DocumentReader(fileName, *tables).Read(root);
  } catch (ReadFailure& failure) {
    return {std::move(failure.Error)};
  }
  // Frees the previous tables, and with them every row that an earlier Find call pointed to.
  _tables = std::move(tables);
  engine::Log::Debug("配置加载完成");
  return {};
}

// `level` is a position from 0, not the number in the row: 0 gives the row of level 1. Null when
// out of range.
const PlayerConfig* ConfigCtl::FindPlayerConfig(int32_t level) const {
  if (level < 0 || static_cast<size_t>(level) >= _tables->Players.size()) return nullptr;
  return &_tables->Players[static_cast<size_t>(level)];
}

int32_t ConfigCtl::GetPlayerMaxLevel() const { return static_cast<int32_t>(_tables->Players.size()); }

const MonsterConfig* ConfigCtl::FindMonsterConfig(int32_t mapId, int32_t id) const {
  const auto* map = FindIn(_tables->Monsters, mapId);
  return map ? FindIn(*map, id) : nullptr;
}

const std::vector<LevelConfig>* ConfigCtl::FindLevelConfigs(int32_t levelIndex) const {
  return FindIn(_tables->Levels, levelIndex);
}

// Counts the distinct level numbers, which equals the highest one only when they run from 1
// without gaps.
int32_t ConfigCtl::GetMaxLevelIndex() const { return static_cast<int32_t>(_tables->Levels.size()); }

// `levelIndex` is the number written in the table, but `subLevelIndex` is a position from 0:
// position 0 is the row numbered 1.
const LevelConfig* ConfigCtl::FindLevelConfig(int32_t levelIndex, int32_t subLevelIndex) const {
  const std::vector<LevelConfig>* list = FindLevelConfigs(levelIndex);
  if (!list || subLevelIndex < 0 || static_cast<size_t>(subLevelIndex) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(subLevelIndex)];
}

const LevelSkill* ConfigCtl::FindLevelSkillConfig(GameSkillType type) const { return FindIn(_tables->Skills, type); }

const LevelPropReward* ConfigCtl::FindLevelPropReward(int32_t mapId, int32_t id) const {
  const auto* map = FindIn(_tables->PropRewards, mapId);
  return map ? FindIn(*map, id) : nullptr;
}

const MonsterDisplay* ConfigCtl::FindMonsterDisplayConfig(int32_t id) const {
  return FindIn(_tables->MonsterDisplays, id);
}

// Goes through the id index to a position in Innates, whose table order the running weights depend
// on.
const PlayerInnate* ConfigCtl::FindInnateConfig(int32_t id) const {
  const size_t* index = FindIn(_tables->InnateIndexById, id);
  return index ? &_tables->Innates[*index] : nullptr;
}

// In table order, so the Probability totals never fall along the list. The pointers last until the
// next successful load.
std::vector<const PlayerInnate*> ConfigCtl::GetInnateConfigs() const {
  std::vector<const PlayerInnate*> list;
  list.reserve(_tables->Innates.size());
  for (const PlayerInnate& innate : _tables->Innates) list.push_back(&innate);
  return list;
}

// The sum of all weights, equal to the last innate's running total; 0 when there are no innates.
int32_t ConfigCtl::GetInnateMaxProbability() const { return _tables->InnateMaxProbability; }

// `level` counts cost rows from 0; -1 means there is no row for it.
int32_t ConfigCtl::FindInnateConsume(int32_t level) const {
  if (level < 0 || static_cast<size_t>(level) >= _tables->InnateCosts.size()) return -1;
  return _tables->InnateCosts[static_cast<size_t>(level)];
}

std::vector<std::pair<std::string, int>> ConfigCtl::TableRowCounts() const { return _tables->RowCounts; }

}  // namespace tolvek
