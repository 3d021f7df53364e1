#include "frontend/app/GameManager.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "network/NetworkManager.h"

namespace Orvane::Lobby {

void GameManager::OnCreate() {
  Singleton<GameManager>::OnCreate();
  if (GetSceneObject()->IsDestroying()) return;  // a second root: it goes
  dataManager_ = std::make_unique<Network::DataManager>();
  PoolControl::ITableDataHub::Install(dataManager_.get());
}

void GameManager::OnDestroy() {
  PoolControl::ITableDataHub::Uninstall(dataManager_.get());
  dataManager_.reset();
}

Network::DataManager* GameManager::Data() {
  if (!IsInstance()) return nullptr;
  GameManager* root = Instance();
  return root != nullptr ? root->dataManager_.get() : nullptr;
}

void GameManager::StartApp() {
  if (IsInstance() || !Engine::Runtime::IsAvailable()) return;
  Engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
  // The accessor finds or makes the manager; it makes none once a manager of
  // an earlier run in this process has gone, so the step makes it then.
  if (Network::NetworkManager::Instance() == nullptr) {
    Engine::SceneObject::Create("NetworkManager")->AddComponent<Network::NetworkManager>();
  }
}

}  // namespace Orvane::Lobby
