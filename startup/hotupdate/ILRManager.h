#pragma once
// The host of the downloaded fishing logic: it loads the assembly "Assets/GameRes/GameData/GameData"
// of "BasePackage" into a hot-update domain, binds the nine entry methods of "HotGame.Main" and
// calls them: Start once, Update every frame while the host lives, LoadScene on request. A single
// instance of the fishing group of the instance registry: the start-up machine's last state makes
// it, the fishing teardown destroys it. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/instances/SingletonRegistry.h"
#include "startup/hotupdate/IStaticMethod.h"

namespace engine {
class HotDomain;
class MonoBehaviour;
}  // namespace engine

namespace startup {

class ILRManager final : public engine::ISingleton {
public:
    static constexpr const char* kEntryType = "HotGame.Main";
    static constexpr const char* kGameData = "Assets/GameRes/GameData/GameData";
    static constexpr const char* kGameDataDebug = "Assets/GameRes/GameData/GameDataDebug";
    static constexpr const char* kPluginDefine = "FISH_PLUGIN";
    // What the game logic tests to know it runs in an Android build.
    static constexpr const char* kAndroidDefine = "ANDROID";

    // True from creation to destruction of the instance.
    static inline bool IsValid = false;

    // Makes the instance (a second call answers the first).
    static ILRManager* Create();
    static ILRManager* Instance() { return engine::SingletonRegistry::GetSingleton<ILRManager>(); }

    ILRManager();
    ~ILRManager() override;

    // Loads the assembly, binds the entry, checks it is a release build, then calls Start. False,
    // with an error line, when any of these fails (Start is not called then).
    bool StartGame();
    bool LoadGameData();
    bool InitGameProgram();
    bool IsReleaseDLL();
    // The assembly's bytes; empty when the asset is missing.
    std::string LoadGameDataBytes() const;

    // Forwarded to the entry's methods of the same meaning; nothing before the entry is bound.
    void CreateHotBehaviour(engine::MonoBehaviour* behaviour, const std::string& className);
    void DestroyHotBehaviour(engine::MonoBehaviour* behaviour);
    void LoadScene(const std::string& sceneName, const std::string& groupName);
    void ReleaseInterpreter();

    const engine::HotDomain* ILRDomain() const { return _domain.get(); }
    const std::vector<std::string>& GameAssemblyTypes() const { return _types; }
    int64_t MultiplyBase() const { return _multiplyBase; }

    void OnCreate();
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::HotDomain> _domain;
    std::string _dllStream;
    std::unique_ptr<IStaticMethod> _startFun, _updateFun, _lateUpdateFun, _createBehaviour, _destroyBehaviour,
        _checkReleaseDLL, _loadScene, _setEngineDefine, _getMultiplyBase;
    std::vector<std::string> _types;
    int64_t _multiplyBase = 1;
};

}  // namespace startup
