#pragma once
// A readable dump of an object and its hierarchy, for logs and debugging. It is
// written in the scene file schema, so a dump of a self-contained hierarchy loads back.
#include <string>

namespace pea {

class GameObject;

/// JSON text: {"objects": [...]} with ids 1, 2, ... in depth-first order, parents and
/// references inside the hierarchy by those ids, and references to objects outside it
/// as {"external": "<scene>:<path>"} (which does not load). Empty for null.
std::string DumpObject(const GameObject* go);

} // namespace pea
