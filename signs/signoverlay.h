#pragma once

#include "signs/partstate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// A widget laid over parts of a sign that draws them in its own way (from a
// kept picture, as LEDs), opaque so that the parts under it are not drawn
// as well. Qt drops the repaint a covered part asks for when it changes,
// so the overlay cannot learn of a change from its parts' repaints. Instead,
// just before its window repaints anything, it compares the states of all
// of the sign's parts with those it saw last and repaints where they
// differ: whatever changes how a part draws shows at once, whichever code
// changed it.
class SignOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit SignOverlay(QWidget *sign);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Call when painting: the overlay watches the window it is painted in
    // (the sign may have moved into another since it was made).
    void watchWindow();

    // An LED's glow reaches this far past its dot.
    static constexpr int Margin = 4;

private:
    void compareParts();

    QPointer<QWidget> window;
    QList<PartState> seen;
};
