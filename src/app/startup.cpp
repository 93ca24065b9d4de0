/*
 * Sets flgNoRebuild in the program state, for the window before its QApplication is constructed
 * and for headless runs alike.
 */
#include "app/startup.h"

#include "app/program_state.h"
#include "platform/log_service.h"

#include <QApplication>

#include <filesystem>

namespace hx {

void PrepareHeadless(const char* argv0)
{
    program().flgNoRebuild = true;
    (void)argv0;
}

int Main(int argc, char** argv)
{
    program().flgNoRebuild = true;
    QApplication app(argc, argv);
    return 0;
}

} // namespace hx
