/*
 * Makes controllers that own a TVeltraneProject and gets that project back from a controller.
 */
#include "document/controller/ControllerProject.h"

#include "document/project/VeltraneProject.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

std::unique_ptr<TTrueTypeFontManager> CreateFontManager()
{
    return std::make_unique<TTrueTypeFontManager>(std::make_unique<TVeltraneProject>());
}

TVeltraneProject &ProjectFile(const TTrueTypeFontManager &aManager)
{
    // The pointer form of the cast gives null for another kind of project, which becomes a
    // FontException instead of std::bad_cast.
    auto *project = dynamic_cast<TVeltraneProject *>(&aManager.Project());
    if (!project)
        throw FontException(QStringLiteral("The document has no project file"));
    return *project;
}

} // namespace vt
