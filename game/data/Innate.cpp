/*
 * Builds a newly owned innate and maps the record to its table. The key is not auto-incremented,
 * so Id must hold the configuration id before an insert.
 */
#include "game/data/Innate.h"

#include "game/data/PlayerInnate.h"

namespace tolvek {

Innate Innate::Create(const PlayerInnate& playerInnate) { return Innate{playerInnate.Id, 1}; }

const DBTableMapping<Innate>& Innate::Mapping() {
  static const DBTableMapping<Innate> mapping = DBTableMapping<Innate>("Innate")
                                                    .Column("Id", &Innate::Id, {.PrimaryKey = true, .NotNull = true})
                                                    .Column("Level", &Innate::Level);
  return mapping;
}

}  // namespace tolvek
