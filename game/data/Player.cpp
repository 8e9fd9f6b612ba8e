/*
 * Ties the fields of Player to the columns of the table "Player". The mapping is built on the
 * first call and shared afterwards; a field left out here is not part of the mapping.
 */
#include "game/data/Player.h"

namespace tolvek {

const DBTableMapping<Player>& Player::Mapping() {
  static const DBTableMapping<Player> mapping =
      DBTableMapping<Player>("Player")
          .Column("Id", &Player::Id, {.PrimaryKey = true, .AutoIncrement = true, .NotNull = true})
          .Column("Level", &Player::Level)
          .Column("Gold", &Player::Gold)
          .Column("Name", &Player::Name)
          .Column("LastLevelId", &Player::LastLevelId)
          .Column("LastSubLevelId", &Player::LastSubLevelId)
          .Column("InnateLevel", &Player::InnateLevel)
          .Column("PassCount", &Player::PassCount);
  return mapping;
}

}  // namespace tolvek
