#pragma once

#include <QUrl>

// The project's web pages. The project has no site of its own yet; these
// addresses lie in a reserved domain and are kept here so that one edit
// points every menu at the real pages.
namespace weblinks {
inline QUrl makerHome()
{
    return QUrl(QStringLiteral("https://lumivane.example/"));
}
inline QUrl programHome()
{
    return QUrl(QStringLiteral("https://lumivane.example/simulator/"));
}
inline QUrl help()
{
    return QUrl(QStringLiteral("https://lumivane.example/help/"));
}
inline QUrl editor()
{
    return QUrl(QStringLiteral("https://lumivane.example/editor/"));
}
} // namespace weblinks
