/*
 * Defines construction and destruction where Node is complete, as deleting the owned roots
 * requires.
 */
#include "engine/scene/scene.hpp"

#include "engine/scene/node.hpp"

namespace velmora::engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

}  // namespace velmora::engine
