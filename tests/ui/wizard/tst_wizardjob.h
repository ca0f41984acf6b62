#pragma once

// The job the wizard tests edit: a property set with one property of each kind the control map tells apart.
// A test that includes it ends with #include "moc_tst_wizardjob.cpp".

#include "foundation/cmProp.h"

#include <QChar>
#include <QString>

class TTestJob : public TCustomProperties {
    Q_OBJECT
    Q_PROPERTY(TMode Mode MEMBER FMode)
    Q_PROPERTY(TOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(char Initial MEMBER FInitial)
    Q_PROPERTY(QString Title MEMBER FTitle)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(bool Embed MEMBER FEmbed)

public:
    enum TMode { mdText, mdHtml, mdXml };
    Q_ENUM(TMode)
    enum TOption { opBold = 1, opItalic = 2, opUnderline = 4 };
    Q_DECLARE_FLAGS(TOptions, TOption)
    Q_FLAG(TOptions)

    using TCustomProperties::TCustomProperties;

    bool CanStart() override { return Startable; }
    TOptions Options() const { return FOptions; }
    void SetOptions(TOptions Value) { FOptions = Value; }

    bool Startable = true;
    TMode FMode = mdText;
    TOptions FOptions;
    QChar FLetter;
    char FInitial = 0;
    QString FTitle;
    int FCount = 0;
    bool FEmbed = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTestJob::TOptions)
