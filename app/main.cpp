#include "app/AppDelegate.h"
#include "ui/Application.h"

int main(int argc, char** argv)
{
    return ui::applicationMain(argc, argv, [] { return AppDelegate::create(); });
}
