#pragma once

#include <QString>
#include <QWidget>

// One page of a CPropertySheet. A page is set up (OnInitDialog) the first time it is shown;
// a page never shown keeps the values it was given. Leaving the page (another tab, or OK)
// asks OnKillActive, which validates and stores; refusing keeps the page in front. After the
// sheet's OK every page that was set up gets OnOK.
class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& caption, QWidget* pParent = nullptr);

    QString Caption() const { return m_caption; }
    // Before the page joins a sheet: the tab's title.
    void SetCaption(const QString& caption) { m_caption = caption; }
    bool IsInitialised() const { return m_initialised; }
    // Runs OnInitDialog once.
    void EnsureInitialised();

    virtual void OnInitDialog() {}
    virtual bool OnKillActive() { return true; }
    virtual void OnOK() {}

private:
    QString m_caption;
    bool m_initialised = false;
};
