// The game library; its subsystems live in the folders beside this file.
namespace pea {
const char* GameName() { return "Pea Party"; }
} // namespace pea
