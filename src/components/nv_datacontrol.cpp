/*
 * Ties a window's buttons to the dataset in MainTable and to a detail dialog built by FormDetail.
 * Each button runs its action through protegido, so an Erro or another std::exception ends in an
 * error box and an Abort ends silently. Insert and Edit show the detail dialog modally. Closing
 * it, by Esc or otherwise, passes through eventFilter, which commits the focused editor and, while
 * the row is still being edited or inserted, asks whether to save, discard or stay. Deletion runs
 * inside a transaction on the dataset's connection.
 */
#include "components/nv_datacontrol.h"

#include "components/edicao_em_foco.h"
#include "components/reconcilia.h"
#include "session/clientdataset.h"
#include "session/conexao.h"
#include "session/erros.h"
#include "text/dialogs.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

namespace cobranca {

namespace {
// A null dataset counts as not editing.
bool editando(const ClientDataset* ds) {
    return ds &&
           (ds->estado() == ClientDataset::Estado::Edicao || ds->estado() == ClientDataset::Estado::Insercao);
}

// A button's click runs from the event loop: a failure ends in an error box there.
void protegido(const std::function<void()>& f) {
    try {
        f();
    } catch (const Erro& e) {
        dialogs().mensagem(e.mensagem(), erro);
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        dialogs().mensagem(QString::fromUtf8(e.what()), erro);
    }
}
} // namespace

TnvDataControl::TnvDataControl(QWidget* parent) : QObject(parent), dono_(parent) {}

TnvDataControl::~TnvDataControl() {
    // form_ is a QPointer; once the dialog is destroyed elsewhere it reads null and the delete
    // does nothing.
    delete form_.data();
}

void TnvDataControl::ligar(QAbstractButton* b, std::function<void()> acao) {
    if (!b) return;
    // A null button is ignored; the action is copied into the connection and runs only while this
    // object lives.
    connect(b, &QAbstractButton::clicked, this, [acao] { protegido(acao); });
}

void TnvDataControl::setButtonInsert(QAbstractButton* b, std::function<void()> anterior) {
    // The window's own step runs before the append here, and after the action for Edit and Delete.
    ligar(b, [this, anterior] {
        if (anterior) anterior();
        Insert(true);
    });
}

void TnvDataControl::setButtonEdit(QAbstractButton* b, std::function<void()> anterior) {
    ligar(b, [this, anterior] {
        Edit();
        if (anterior) anterior();
    });
}

void TnvDataControl::setButtonDelete(QAbstractButton* b, std::function<void()> anterior) {
    ligar(b, [this, anterior] {
        Delete();
        if (anterior) anterior();
    });
}

void TnvDataControl::setButtonPost(QAbstractButton* b, std::function<void()> anterior) {
    ligar(b, [this, anterior] {
        if (anterior) anterior();
        Post();
        // Reached only when Post did not throw, so the row is no longer pending and closing asks
        // nothing.
        if (form_) form_->close();
    });
}

void TnvDataControl::setButtonPostInsert(QAbstractButton* b, std::function<void()> anterior) {
    ligar(b, [this, anterior] {
        // Saves a pending row, then appends a new one without opening the dialog.
        if (editando(MainTable)) Post();
        Insert(false);
        if (anterior) anterior();
    });
}

void TnvDataControl::OpenDataSet() {
    if (MainTable && !MainTable->ativo()) MainTable->abrir();
}

void TnvDataControl::Insert(bool ShowFormDetail) {
    if (!MainTable) return;
    OpenDataSet();
    MainTable->append();
    if (ShowFormDetail) CreateFormDetail();
    FirstFucus();
}

void TnvDataControl::Edit() {
    if (MainTable && MainTable->ativo() && MainTable->linhaAtual() >= 0) CreateFormDetail();
}

void TnvDataControl::Post() {
    confirmarEditorEmFoco(form_);
    if (editando(MainTable)) PostComReconciliacao(*MainTable, dono_);
}

void TnvDataControl::Delete() {
    if (!MainTable) return;
    // Any answer but yes leaves the row untouched.
    if (dialogs().mensagem(QStringLiteral("Deseja excluir registro?"), confirmacao) != BotaoSim) return;
    Conexao& c = MainTable->conexao();
    c.iniciarTransacao();
    try {
        MainTable->remove();
        c.commit();
    } catch (...) {
        // On any failure the transaction is rolled back, the dataset's change cancelled and the
        // error rethrown for protegido.
        c.rollback();
        MainTable->cancel();
        throw;
    }
}

void TnvDataControl::CreateFormDetail() {
    // The dialog is built once and reused, with the filter installed only then.
    if (!form_) {
        if (!FormDetail) return;
        form_ = FormDetail(dono_);
        if (!form_) return;
        form_->installEventFilter(this);
    }
    FirstFucus();
    // Modal; hide keeps the dialog for the next Insert or Edit.
    form_->exec();
    form_->hide();
}

void TnvDataControl::FirstFucus() {
    // The field takes the focus only when it lies inside the dialog.
    if (FirstTabField && form_ && form_->isAncestorOf(FirstTabField)) FirstTabField->setFocus();
}

bool TnvDataControl::eventFilter(QObject* o, QEvent* e) {
    // Esc would only hide the dialog; it closes it, so the question below is asked.
    // The event's type first: comparing with form_ casts it, which is not allowed while it is being
    // destroyed (its children's events arrive then).
    if (e->type() == QEvent::KeyPress && o == form_ && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        form_->close();
        return true;
    }
    // Text still in the focused box counts as a change to ask about.
    if (e->type() == QEvent::Close && o == form_) confirmarEditorEmFoco(form_);
    if (e->type() == QEvent::Close && o == form_ && editando(MainTable)) {
        // Yes saves, no cancels the row, and any other answer keeps the dialog open.
        bool manter = false;
        protegido([&] {
            switch (dialogs().confirmarCancelavel(QStringLiteral("Deseja gravar os dados alterados ?"))) {
            case BotaoSim:
                Post();
                break;
            case BotaoNao:
                MainTable->cancel();
                break;
            default:
                manter = true;
            }
        });
        // A refused save keeps the form open with the row still being edited.
        if (editando(MainTable)) manter = true;
        if (manter) {
            e->ignore();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

} // namespace cobranca
