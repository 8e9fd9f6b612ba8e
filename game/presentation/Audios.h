/*
 * Gives the sound clips symbolic names, so callers need not repeat the raw strings. The values are
 * lookup keys and have to equal the loaded clip names exactly; nothing here loads a clip or checks
 * that it exists.
 */
#pragma once

namespace tolvek {

// The clip names the game plays, as loaded under the "audio" label.
class Audios {
 public:
  static constexpr const char* AU_PLAYER_SKILL_BACKSTAB = "beici";
  static constexpr const char* AU_PLAYER_SKILL_VILEPOSIONS = "duyao";
  static constexpr const char* AU_PLAYER_SKILL_AMBUSH = "fuji";
  static constexpr const char* AU_PLAYER_SKILL_LIGHTNING_STRIKE = "leitingyiji";
  static constexpr const char* AU_PLAYER_SKILL_ATTACK = "putonggongji";
  static constexpr const char* AU_PLAYER_SKILL_SNEAKING = "yinshen";
  static constexpr const char* AU_PLAYER_SKILL_SHADOWSTEP = "fenshen";
  // GameArrow and GameFireball pass this name and the two fireball names below to PlaySound as
  // literals, so a change of these values has to be made in Projectiles.cpp too.
  static constexpr const char* AU_MONSTER_ARCHER_ATTACK = "gongjian";
  static constexpr const char* AU_MONSTER_EMII_FIREBALL = "huoqiu";
  static constexpr const char* AU_MONSTER_FIREBALL_HIT = "huoqiu_jizhong";
  static constexpr const char* AU_MELEE_ATTACK = "tieqi";
  static constexpr const char* AU_COMMON_FOOTSTEP = "jiaobu";
  static constexpr const char* AU_COMMON_RES = "fuhuo";
  static constexpr const char* AU_LEVELUP = "shengji";
  static constexpr const char* AU_NEW_LEVEL = "xinyouxi";
  static constexpr const char* AU_DEAD = "youxijieshu";
  static constexpr const char* AU_OPEN_CHEST = "baoxiang";
  static constexpr const char* AU_BGM_NORMAL_LEVEL = "putong";
  static constexpr const char* AU_BGM_BOSS_LEVEL = "boss";
};

}  // namespace tolvek
