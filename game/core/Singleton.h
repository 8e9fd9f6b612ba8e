#pragma once

namespace tolvek {

// Base of the game's long-lived controllers that need no scene presence (configuration, save data, context...).
// Derive as `class ConfigCtl : public Singleton<ConfigCtl>`; T must be default-constructible by Singleton<T>
// (a public constructor, or a private one with `friend class Singleton<ConfigCtl>;`).
//
// The instance is made on the first call to Instance() and lives until the process ends. It is deliberately never
// destroyed, so no static-destruction order can reach a controller after the engine is gone.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    static T* const ms_Instance = new T();
    return *ms_Instance;
  }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() = default;
  ~Singleton() = default;
};

}  // namespace tolvek
