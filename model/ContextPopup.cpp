/*
 * Forwards popup requests to one shared builder pointer; a null menu or no installed builder makes
 * a request do nothing.
 */
#include "model/ContextPopup.h"

namespace {
ContextPopupBuilder g_builder = nullptr;
}

void AppendContextPopup(QMenu* pMenu, std::uint32_t menuId)
{
    if (g_builder && pMenu)
        g_builder(pMenu, menuId);
}

ContextPopupBuilder SetContextPopupBuilder(ContextPopupBuilder builder)
{
    const ContextPopupBuilder previous = g_builder;
    g_builder = builder;
    return previous;
}
