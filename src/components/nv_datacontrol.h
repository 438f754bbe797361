#pragma once
// TnvDataControl: takes over a window's insert, edit, delete, save and save-and-new buttons for one client
// dataset and its detail form.
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace cobranca {

class ClientDataset;

class TnvDataControl : public QObject {
    Q_OBJECT
public:
    explicit TnvDataControl(QWidget* parent = nullptr);
    ~TnvDataControl() override;

    ClientDataset* MainTable = nullptr;
    // Makes the detail form (created once, on first use, owned by the control). The form ends with close()
    // (its save button, Esc or the frame), so a pending row is asked about.
    std::function<QDialog*(QWidget* parent)> FormDetail;
    QPointer<QWidget> FirstTabField;

    // Each button's click becomes the control's, around the handler the button had (`anterior`): insert
    // and save run it first, edit, delete and save-and-new after.
    void setButtonInsert(QAbstractButton* b, std::function<void()> anterior = {});
    void setButtonEdit(QAbstractButton* b, std::function<void()> anterior = {});
    void setButtonDelete(QAbstractButton* b, std::function<void()> anterior = {});
    void setButtonPost(QAbstractButton* b, std::function<void()> anterior = {});
    void setButtonPostInsert(QAbstractButton* b, std::function<void()> anterior = {});

    void OpenDataSet();
    void Insert(bool ShowFormDetail);
    void Edit();
    // Writes the pending row (the reconcile dialog answers a refusal).
    void Post();
    // Asks, then deletes the current row in a transaction; a failure rolls back and propagates.
    void Delete();
    void CreateFormDetail();
    void FirstFucus();
    QDialog* formDetail() const { return form_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ligar(QAbstractButton* b, std::function<void()> acao);
    QWidget* dono_ = nullptr;
    QPointer<QDialog> form_;
};

} // namespace cobranca
