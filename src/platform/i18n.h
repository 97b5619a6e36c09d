#pragma once
// Texts shown to the user are written in Russian where they are used; Tr
// gives such a text in the interface language (for now always Russian).
// Qt code uses its own tr() instead.

namespace kestrova {

inline const char* Tr(const char* russian) { return russian; }

}  // namespace kestrova
