// The document controller with its project file: CreateFontManager makes a
// controller whose project is a TVeltraneProject, and ProjectFile reaches
// that project from the controller's operations that load, save and export
// (the document layer below sees it only as a TProjectHolder).
#pragma once

#include "document/TrueTypeFontManager.h"

#include <memory>

namespace vt {

class TVeltraneProject;

std::unique_ptr<TTrueTypeFontManager> CreateFontManager();
// Raises FontException for a controller made without a project file.
TVeltraneProject &ProjectFile(const TTrueTypeFontManager &aManager);

} // namespace vt
