#pragma once
// Pooled instances of the templates of one resource package. SpawnSync lends an object of a
// template location: a restored one of that location when there is one, else a new instance.
// Templates stay loaded while the spawner holds objects of them. Idle objects wait inactive
// under the spawner's persistent root; lent ones belong to whoever parented them and may die
// with their scene. DestroyAll destroys every object the spawner made, lent or idle. Costs are
// constant per spawn, restore and discard. Main thread only.
#include <memory>
#include <string>

namespace engine {

class GameObject;
class SpawnHandle;
class Transform;
struct SpawnerState;

class Spawner {
public:
    explicit Spawner(std::string packageName);
    ~Spawner();  // destroys every object it made
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    const std::string& PackageName() const;
    // False when the package is missing or does not hold the location.
    bool IsValidLocation(const std::string& location) const;
    // Null when the location is not valid or the template makes no object.
    std::shared_ptr<SpawnHandle> SpawnSync(const std::string& location, Transform* parent = nullptr);
    void DestroyAll();

    size_t LentCount() const;
    size_t IdleCount() const;

private:
    std::shared_ptr<SpawnerState> state_;
};

}  // namespace engine
