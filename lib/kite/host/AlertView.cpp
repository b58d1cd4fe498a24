#include "kite/host/AlertView.h"

#include <cstdio>

namespace kite {

namespace {
AlertView::Alert s_lastAlert;
int s_shownCount = 0;
} // namespace

void AlertView::show(const Alert& alert)
{
    s_lastAlert = alert;
    ++s_shownCount;
    printf("Kite: [alert] %s: %s [%s]\n", alert.title.c_str(), alert.message.c_str(),
           alert.cancelButtonTitle.c_str());
    fflush(stdout);
}

const AlertView::Alert& AlertView::lastShown()
{
    return s_lastAlert;
}

int AlertView::shownCount()
{
    return s_shownCount;
}

} // namespace kite
