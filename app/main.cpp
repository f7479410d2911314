#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/SystemPrompts.h"
#include "graphics/BitmapAllocation.h"
#include "ui/Application.h"

int main(int argc, char** argv)
{
    graphics::keepLargeBitmapsOnTheHeap();
    registerMainStoryboard();
    installSystemPrompts();
    return ui::applicationMain(argc, argv, [] { return AppDelegate::create(); });
}
