#pragma once

#include <QString>

class SignText;

// Font and geometry changes of a sign's texts, in points and twips, as the
// board applies them for each new picture.
namespace signlabels {

void setPoints(SignText &label, double points);
void setFamily(SignText &label, const QString &family);
void setBold(SignText &label, bool bold);
void setTop(SignText &label, int twips);
void setWidth(SignText &label, int twips);
void setHeight(SignText &label, int twips);

} // namespace signlabels
