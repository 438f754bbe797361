/*
 * Implements the shared pick list that always searches in the database. Open runs preparar, the
 * modal exec and concluir in that order. preparar builds the query text from the caller's
 * statement and order field, reabrir runs it and hides ROWID columns, and prepararBarra then fills
 * the search bar from the result's column names. pesquisar rebuilds the filter from the bar and
 * accepts by itself when exactly one row comes back. A file-scope flag and pointer hold the single
 * instance between load and LibExit.
 */
#include "components/pesquisa_global7.h"

#include "components/modelo_resultado.h"
#include "session/global_library.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace cobranca {

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget* parent) : PesquisaBase(parent) {
    setObjectName("F_PesquisaGlobal7");
    setWindowTitle(QStringLiteral("Pesquisa "));
    grid->horizontalHeader()->setSectionsClickable(true);
    // The click goes through comAmpulheta, so a failed reopen shows an error box instead of
    // escaping into the event loop.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { comAmpulheta([this, c] { ordenarPor(c); }); });
}

void TF_PesquisaGlobal7::reabrir() {
    abrirTexto({});
    // ROWID columns serve the caller's statement, never the person.
    for (int c = 0; c < modelo_->columnCount(); ++c)
        grid->setColumnHidden(c, modelo_->nomes()[c].compare("ROWID", Qt::CaseInsensitive) == 0);
    irParaPrimeira();
}

void TF_PesquisaGlobal7::preparar(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    resultField_ = ResultField;
    parametrosFiltro_.clear();
    Word_Search->clear();
    texto_.montar(SQL, conexao().dialeto().nomeColuna(OrderField.trimmed()));
    reabrir();
    // The bar is filled after reabrir because its field list is the opened result's column names.
    prepararBarra(modelo_->nomes(), DefaultField, DefaultOperator, Style);
}

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    preparar(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
    const bool aceito = exec() == QDialog::Accepted;
    return concluir(aceito);
}

void TF_PesquisaGlobal7::pesquisar() {
    // Filter and parameter are cleared first, so an empty field reopens unfiltered and no value
    // from the last search is left bound.
    texto_.definirFiltro({});
    parametrosFiltro_.clear();
    const QString campo = ComboBox1->currentText();
    if (!campo.isEmpty()) {
        const Predicado p =
            montarPredicado(conexao().dialeto(), campo, operador(), Word_Search->text(), caixa());
        texto_.definirFiltro(p.condicao);
        parametrosFiltro_.insert(Predicado::Parametro, p.valor);
    }
    reabrir();
    // A single match is accepted without the person choosing it.
    if (modelo_->rowCount() == 1) aceitar();
}

void TF_PesquisaGlobal7::ordenarPor(int coluna) {
    if (coluna < 0 || coluna >= modelo_->nomes().size()) return;
    texto_.definirOrdem(identificador(modelo_->nomes()[coluna]));
    reabrir();
}

namespace {
bool g_ativa = false;
TF_PesquisaGlobal7* g_instancia = nullptr;
} // namespace

TF_PesquisaGlobal7* pesquisaGlobal7() {
    // The instance is made only while active and only under a QApplication, which widgets need;
    // otherwise the pointer stays null.
    if (!g_instancia && g_ativa && qobject_cast<QApplication*>(QCoreApplication::instance()))
        g_instancia = new TF_PesquisaGlobal7();
    return g_instancia;
}

void detalhe::criarPesquisaGlobal7(bool ativa) {
    g_ativa = ativa;
    if (ativa) {
        pesquisaGlobal7();
        return;
    }
    TF_PesquisaGlobal7* d = g_instancia;
    // g_ativa is already false here, so a call to pesquisaGlobal7 while the object is being
    // destroyed returns null instead of the half-destroyed dialog, and it does not make a new one.
    g_instancia = nullptr; // the global goes before the object
    delete d;
}

} // namespace cobranca
