#pragma once

#include <QString>

class QLabel;

// Font and geometry changes of a sign's text labels, in points and twips as
// the controller applies them for each new picture.
namespace signlabels {

void setPoints(QLabel *label, double points);
void setFamily(QLabel *label, const QString &family);
void setBold(QLabel *label, bool bold);
void setTop(QLabel *label, int twips);
void setWidth(QLabel *label, int twips);
void setHeight(QLabel *label, int twips);

} // namespace signlabels
