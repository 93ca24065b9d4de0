/*
 * Gathers the database path, the grid font size and a bring-to-front hook into the context of one
 * view build.
 */
#include "app/view_context.h"

#include "app/program_state.h"
#include "platform/application.h"

namespace hx {

ViewContext ProgramViewContext()
{
    ViewContext context;
    context.mdbPath = program().strMdbPath;
    context.render.fontSize = ReadGridFontSize(program().strAppPath);
    context.render.foreground = [] { application().ForceForeground(); };
    return context;
}

} // namespace hx
