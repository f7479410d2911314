#include "support/QtApplication.h"

#include <QCoreApplication>

namespace testsupport {

void ensureQtApplication()
{
    static int argc = 1;
    static char name[] = "kadrix-tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

}  // namespace testsupport
