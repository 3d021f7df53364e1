#pragma once
// CloneableModifierManager: the table modifiers that must act alike on the
// real table and in every mirror pool, kept under text keys.
//
// A registered modifier is installed on the table simulator's main engine,
// and every registered mirror pool carries its own copy of it (made by the
// modifier's ICloneableModifier::Clone) installed on the mirror's engine, so
// that a prediction follows the same rules as the table. After every
// operation each registered mirror holds a copy under exactly the keys that
// are registered. A mirror registered after some modifiers receives their
// copies installed at once, just as the mirrors present when a modifier is
// added do: a copy that sat uninstalled would let that mirror predict
// without the modifier.
//
// Ownership and lifetimes:
//   - a registered modifier stays its registrant's: it must stay alive while
//     it is registered (RemoveModifier or Clear before destroying it);
//   - the copies belong to the manager; a copy is uninstalled and destroyed
//     when its key or its mirror leaves the manager, or on Clear;
//   - a mirror and its engine must outlive its registration (RemoveMirrorPool
//     or Clear before the mirror is destroyed), and the main engine must
//     outlive the manager. The destructor clears the manager.
//
// Pools are compared by identity: the main pool (the simulator, given at
// construction) and the registered mirrors are the only pools the look-ups
// know; anything else is a stranger and finds nothing. Keys are ordered by
// their bytes; mirrors are kept in the order of their registration. The
// sequences are lazy: they read the manager as they are walked, so the
// manager must not change while one is being walked.
//
// Main thread only. Nothing here runs during a step of an engine.

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"
#include "simulator/ICloneableModifier.h"
#include "simulator/IRecordablePool.h"

namespace Orvane::PoolPhysics {

class CloneableModifierManager {
 public:
  using ModifierMap = std::map<std::string, PoolModifier*, std::less<>>;
  // A pool and its modifier of one key.
  using PoolModifierPair = std::pair<IRecordablePool*, PoolModifier*>;
  // A key and one pool's modifier of it.
  using KeyModifierPair = std::pair<std::string_view, PoolModifier*>;

  // The modifiers of one key: the registered one first (with the main pool
  // when kPairs), then each mirror's copy in registration order. Empty when
  // the key is not registered.
  template <bool kPairs>
  class KeySequence {
   public:
    using value_type = std::conditional_t<kPairs, PoolModifierPair, PoolModifier*>;

    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = KeySequence::value_type;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = value_type;

      iterator() = default;
      iterator(const CloneableModifierManager* manager, std::string_view key, std::size_t index)
          : manager_(manager), key_(key), index_(index) {}
      value_type operator*() const {
        const PoolModifierPair pair = manager_->PairAt(key_, index_);
        if constexpr (kPairs) {
          return pair;
        } else {
          return pair.second;
        }
      }
      iterator& operator++() {
        ++index_;
        return *this;
      }
      iterator operator++(int) {
        iterator old = *this;
        ++index_;
        return old;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

     private:
      const CloneableModifierManager* manager_ = nullptr;
      std::string_view key_;
      std::size_t index_ = 0;
    };

    KeySequence(const CloneableModifierManager* manager, std::string_view key) : manager_(manager), key_(key) {}
    iterator begin() const { return iterator(manager_, key_, 0); }
    iterator end() const { return iterator(manager_, key_, manager_->PairCount(key_)); }

   private:
    const CloneableModifierManager* manager_;
    std::string key_;
  };

  // One pool's modifiers by key, in key order. Empty for a stranger.
  class PoolSequence {
   public:
    using value_type = KeyModifierPair;

    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = KeyModifierPair;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = value_type;

      iterator() = default;
      iterator(const CloneableModifierManager* manager, const IRecordablePool* pool, ModifierMap::const_iterator at)
          : manager_(manager), pool_(pool), at_(at) {}
      value_type operator*() const { return {at_->first, (*manager_)(pool_, at_->first)}; }
      iterator& operator++() {
        ++at_;
        return *this;
      }
      iterator operator++(int) {
        iterator old = *this;
        ++at_;
        return old;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

     private:
      const CloneableModifierManager* manager_ = nullptr;
      const IRecordablePool* pool_ = nullptr;
      ModifierMap::const_iterator at_;
    };

    PoolSequence(const CloneableModifierManager* manager, const IRecordablePool* pool)
        : manager_(manager), pool_(pool) {}
    iterator begin() const {
      return iterator(manager_, pool_,
                      manager_->IsKnownPool(pool_) ? manager_->modifiers.begin() : manager_->modifiers.end());
    }
    iterator end() const { return iterator(manager_, pool_, manager_->modifiers.end()); }

   private:
    const CloneableModifierManager* manager_;
    const IRecordablePool* pool_;
  };

  // The registered modifiers go on mainEngine; mainPool is the pool that
  // stands for it in the look-ups (the simulator), or null.
  explicit CloneableModifierManager(PoolEngine& mainEngine, IRecordablePool* mainPool = nullptr);
  ~CloneableModifierManager();
  CloneableModifierManager(const CloneableModifierManager&) = delete;
  CloneableModifierManager& operator=(const CloneableModifierManager&) = delete;

  PoolEngine& MainEngine() const { return *mainEngine_; }
  IRecordablePool* MainPool() const { return mainPool_; }

  // False, with nothing installed, for a null modifier, a key that is
  // registered, a modifier that is registered under another key (removing
  // either key would switch it off for both), a modifier that cannot be
  // copied (no ICloneableModifier), or a copy that fails (a null Clone).
  // Otherwise the modifier is installed on the main engine and stored, a
  // copy of it is installed on every mirror's engine and stored there;
  // true.
  bool AddModifier(std::string_view key, PoolModifier* modifier);
  // False for a key that is not registered. Otherwise the modifier is
  // uninstalled and forgotten, and every mirror's copy of it uninstalled and
  // destroyed; true.
  bool RemoveModifier(std::string_view key);

  // Registers a mirror pool: anything that is an IRecordablePool with an
  // engine accessor Engine() (a reference or a pointer). Nothing happens for
  // null, a registered mirror, or a mirror on the main engine (its copies
  // would act twice on the real table). Otherwise the mirror gets a copy of
  // every registered modifier, in key order, installed on its engine; when a
  // copy fails (a null Clone) the mirror is not registered and keeps no
  // copy.
  template <class TMirror>
    requires std::derived_from<TMirror, IRecordablePool>
  void AddMirrorPool(TMirror* mirror) {
    if (mirror == nullptr) return;
    AddMirrorPoolOnEngine(mirror, EngineOf(*mirror));
  }
  // False for a mirror that is not registered. Otherwise its copies are
  // uninstalled and destroyed and the mirror forgotten; true.
  bool RemoveMirrorPool(const IRecordablePool* mirror);
  bool ContainsKey(std::string_view key) const;
  bool ContainsMirrorPool(const IRecordablePool* mirror) const;
  // Every registered modifier is uninstalled and forgotten; every mirror's
  // copies are uninstalled and destroyed. The mirrors stay registered.
  void Clear();

  // The modifier of the key in the pool: the registered one for the main
  // pool, the mirror's copy for a registered mirror; null for a key that is
  // not registered and for any other pool.
  PoolModifier* operator()(const IRecordablePool* pool, std::string_view key) const;
  // (pool, modifier) of the key: (main pool, registered modifier), then
  // (mirror, copy) for every mirror in registration order.
  KeySequence<true> operator[](std::string_view key) const { return KeySequence<true>(this, key); }
  // The registered modifier of the key, then every mirror's copy of it.
  KeySequence<false> GetAllWithKey(std::string_view key) const { return KeySequence<false>(this, key); }
  // (key, modifier) of the pool in key order: the registered modifiers for
  // the main pool, the copies for a registered mirror, nothing for any other
  // pool.
  PoolSequence operator[](const IRecordablePool* pool) const { return PoolSequence(this, pool); }

 private:
  struct MirrorEntry {
    IRecordablePool* pool = nullptr;
    PoolEngine* engine = nullptr;
    std::map<std::string, std::unique_ptr<PoolModifier>, std::less<>> copies;
  };

  template <class TMirror>
  static PoolEngine* EngineOf(TMirror& mirror) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(mirror.Engine())>>) {
      return mirror.Engine();
    } else {
      return &mirror.Engine();
    }
  }

  void AddMirrorPoolOnEngine(IRecordablePool* mirror, PoolEngine* engine);
  const MirrorEntry* FindMirror(const IRecordablePool* mirror) const;
  bool IsKnownPool(const IRecordablePool* pool) const;
  // 0 for a key that is not registered; else 1 + the number of mirrors.
  std::size_t PairCount(std::string_view key) const;
  // Index 0: the main pool's; index i: the (i - 1)-th mirror's.
  PoolModifierPair PairAt(std::string_view key, std::size_t index) const;
  static void UninstallCopies(MirrorEntry& entry);

  PoolEngine* mainEngine_;
  IRecordablePool* mainPool_;
  // The registered modifiers, installed on the main engine.
  ModifierMap modifiers;
  // Each registered mirror's copies, in registration order.
  std::vector<MirrorEntry> modifiersByMirror;
};

}  // namespace Orvane::PoolPhysics
