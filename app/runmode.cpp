/*
 * Joins the arguments after the program name with single spaces and chooses the run mode from the
 * first two characters of that text, ignoring case.
 */
#include "app/runmode.h"

QString argumentText(const QStringList &argumentsAfterProgram)
{
    return argumentsAfterProgram.join(u' ');
}

RunMode chooseRunMode(QStringView argumentText)
{
    const QString head = argumentText.left(2).toString().toUpper();
    if (head == u"/S")
        return RunMode::ScreenSaver;
    if (head == u"/C")
        return RunMode::Configure;
    if (head == u"/P")
        return RunMode::Preview;
    if (head == u"/A")
        return RunMode::SetPassword;
    return RunMode::Normal;
}
