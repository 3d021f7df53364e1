/*
 * Keeps one set of modifiers active on the main engine and a cloned set on each mirror's engine.
 * Adding a modifier clones it for the mirrors already known, and adding a mirror clones the
 * modifiers already known, so either order ends with the same keys everywhere. Both paths make
 * their clones before installing any, so a failed clone ends the call with nothing to undo. The
 * look-ups and the header's lazy sequences read the same two containers, modifiers and
 * modifiersByMirror.
 */
#include "simulator/CloneableModifierManager.h"

#include <algorithm>

namespace Orvane::PoolPhysics {

namespace {

// A copy of the modifier, or null when it cannot be copied.
std::unique_ptr<PoolModifier> CopyOf(const PoolModifier* modifier) {
  // A null modifier also ends as null here, since dynamic_cast of a null pointer gives null.
  const auto* cloneable = dynamic_cast<const ICloneableModifier*>(modifier);
  return cloneable != nullptr ? cloneable->Clone() : nullptr;
}

}  // namespace

CloneableModifierManager::CloneableModifierManager(PoolEngine& mainEngine, IRecordablePool* mainPool)
    : mainEngine_(&mainEngine), mainPool_(mainPool) {}

CloneableModifierManager::~CloneableModifierManager() { Clear(); }

bool CloneableModifierManager::AddModifier(std::string_view key, PoolModifier* modifier) {
  if (modifier == nullptr || ContainsKey(key)) return false;
  for (const auto& registered : modifiers) {
    if (registered.second == modifier) return false;
  }
  // Tested here as well as in CopyOf because with no mirrors the copy loop makes no attempt; an
  // uncloneable modifier would then be accepted and keep every later mirror from registering.
  if (dynamic_cast<const ICloneableModifier*>(modifier) == nullptr) return false;

  // Every mirror's copy is made before anything is installed, so that a
  // failing copy leaves the table and the mirrors as they were.
  std::vector<std::unique_ptr<PoolModifier>> copies;
  copies.reserve(modifiersByMirror.size());
  for (std::size_t i = 0; i < modifiersByMirror.size(); ++i) {
    copies.push_back(CopyOf(modifier));
    if (copies.back() == nullptr) return false;
  }

  modifier->Install(mainEngine_);
  modifiers.emplace(std::string(key), modifier);
  for (std::size_t i = 0; i < modifiersByMirror.size(); ++i) {
    MirrorEntry& entry = modifiersByMirror[i];
    // Installing comes before the move, which leaves copies[i] null.
    copies[i]->Install(entry.engine);
    entry.copies.emplace(std::string(key), std::move(copies[i]));
  }
  return true;
}

bool CloneableModifierManager::RemoveModifier(std::string_view key) {
  const auto found = modifiers.find(key);
  if (found == modifiers.end()) return false;
  // Uninstall runs while the entry still holds the pointer; erasing drops only the pointer, as the
  // modifier is not owned here.
  found->second->Uninstall();
  modifiers.erase(found);
  for (MirrorEntry& entry : modifiersByMirror) {
    const auto copy = entry.copies.find(key);
    if (copy == entry.copies.end()) continue;
    copy->second->Uninstall();
    entry.copies.erase(copy);
  }
  return true;
}

void CloneableModifierManager::AddMirrorPoolOnEngine(IRecordablePool* mirror, PoolEngine* engine) {
  if (mirror == nullptr || engine == nullptr || engine == mainEngine_) return;
  if (ContainsMirrorPool(mirror)) return;

  MirrorEntry entry;
  entry.pool = mirror;
  entry.engine = engine;
  for (const auto& registered : modifiers) {
    std::unique_ptr<PoolModifier> copy = CopyOf(registered.second);
    if (copy == nullptr) return;  // nothing installed yet
    entry.copies.emplace(registered.first, std::move(copy));
  }
  // Moving the entry into the vector afterwards does not relocate the installed copies: the
  // unique_ptrs keep pointing at the same objects.
  for (auto& copy : entry.copies) copy.second->Install(engine);
  modifiersByMirror.push_back(std::move(entry));
}

bool CloneableModifierManager::RemoveMirrorPool(const IRecordablePool* mirror) {
  const auto found = std::find_if(modifiersByMirror.begin(), modifiersByMirror.end(),
                                  [mirror](const MirrorEntry& entry) { return entry.pool == mirror; });
  if (mirror == nullptr || found == modifiersByMirror.end()) return false;
  UninstallCopies(*found);
  modifiersByMirror.erase(found);
  return true;
}

bool CloneableModifierManager::ContainsKey(std::string_view key) const { return modifiers.contains(key); }

bool CloneableModifierManager::ContainsMirrorPool(const IRecordablePool* mirror) const {
  return FindMirror(mirror) != nullptr;
}

void CloneableModifierManager::Clear() {
  for (auto& registered : modifiers) registered.second->Uninstall();
  modifiers.clear();
  // The entries stay with empty copy maps, so a modifier added later is again cloned onto each
  // mirror's engine.
  for (MirrorEntry& entry : modifiersByMirror) UninstallCopies(entry);
}

PoolModifier* CloneableModifierManager::operator()(const IRecordablePool* pool, std::string_view key) const {
  if (pool == nullptr) return nullptr;
  // Null was turned away above, so a manager built without a main pool cannot match a null
  // argument here.
  if (pool == mainPool_) {
    const auto found = modifiers.find(key);
    return found != modifiers.end() ? found->second : nullptr;
  }
  const MirrorEntry* entry = FindMirror(pool);
  if (entry == nullptr) return nullptr;
  const auto copy = entry->copies.find(key);
  return copy != entry->copies.end() ? copy->second.get() : nullptr;
}

const CloneableModifierManager::MirrorEntry* CloneableModifierManager::FindMirror(
    const IRecordablePool* mirror) const {
  if (mirror == nullptr) return nullptr;
  for (const MirrorEntry& entry : modifiersByMirror) {
    if (entry.pool == mirror) return &entry;
  }
  return nullptr;
}

bool CloneableModifierManager::IsKnownPool(const IRecordablePool* pool) const {
  return pool != nullptr && (pool == mainPool_ || FindMirror(pool) != nullptr);
}

std::size_t CloneableModifierManager::PairCount(std::string_view key) const {
  // With two mirrors a registered key gives 3, so the iterators walk indices 0 to 2 of PairAt.
  return ContainsKey(key) ? 1 + modifiersByMirror.size() : 0;
}

CloneableModifierManager::PoolModifierPair CloneableModifierManager::PairAt(std::string_view key,
                                                                            std::size_t index) const {
  if (index == 0) {
    const auto found = modifiers.find(key);
    return {mainPool_, found != modifiers.end() ? found->second : nullptr};
  }
  // The index must lie below PairCount; index 1 reads modifiersByMirror[0], the earliest
  // registered mirror.
  const MirrorEntry& entry = modifiersByMirror[index - 1];
  const auto copy = entry.copies.find(key);
  return {entry.pool, copy != entry.copies.end() ? copy->second.get() : nullptr};
}

void CloneableModifierManager::UninstallCopies(MirrorEntry& entry) {
  // Uninstall must reach each copy before clear() destroys it.
  for (auto& copy : entry.copies) copy.second->Uninstall();
  entry.copies.clear();
}

}  // namespace Orvane::PoolPhysics
