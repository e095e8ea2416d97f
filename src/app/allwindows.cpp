/*
 * Registers the windows of all eight areas by calling each area's registerWindows() in turn, shell
 * first; main calls it before shell::start().
 */
#include "app/allwindows.h"

#include "articles/ui/register.h"
#include "downloads/ui/register.h"
#include "inventory/ui/register.h"
#include "orders/ui/register.h"
#include "promotions/ui/register.h"
#include "shell/ui/register.h"
#include "terminals/ui/register.h"
#include "transmission/ui/register.h"

namespace app {

void registerAllWindows() {
    shell::registerWindows();
    articles::registerWindows();
    orders::registerWindows();
    promotions::registerWindows();
    transmission::registerWindows();
    terminals::registerWindows();
    inventory::registerWindows();
    downloads::registerWindows();
}

}  // namespace app
