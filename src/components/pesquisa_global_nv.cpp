/*
 * Implements the lookup pick list in two modes, chosen by pacote_. Local mode (-1) loads the whole
 * statement once and filters and sorts it in memory through FiltroLocal, a proxy that joins the
 * column-header filters with the search bar. Paged mode rebuilds the query text with a database
 * filter and order and reopens in packets. preparar strips the quoted captions, picks the mode and
 * binds the grid to the proxy or straight to the model. concluir copies the accepted row for
 * valorAceito before closing the model.
 */
#include "components/pesquisa_global_nv.h"

#include "components/filtro_colunas.h"
#include "components/modelo_resultado.h"
#include "session/conexao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace cobranca {

// The local filter: one column, one operator, one text; the rows that satisfy it, and the grid's column
// filters, stay.
class FiltroLocal : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // May be null; when set, its rejection wins over the text filter.
    const FiltroColunas* colunas = nullptr;
    // False means only the column filters apply; filtrarLocal sets it.
    bool ligado = false;
    int coluna = 0;
    Operador op = Operador::Contendo;
    QString texto;
    Caixa caixa = Caixa::Maiusculas;

    // The fields are plain members, so changing them re-filters nothing until this re-runs
    // filterAcceptsRow for every row.
    void aplicar() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex&) const override {
        if (colunas && !colunas->aceita(linha)) return false;
        if (!ligado) return true;
        // Relies on the source being the ModeloResultado set in the constructor.
        auto* m = static_cast<ModeloResultado*>(sourceModel());
        return satisfaz(m->valor(linha, coluna), m->numerica(coluna), op, texto, caixa);
    }
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override {
        const QVariant va = a.data(Qt::EditRole), vb = b.data(Qt::EditRole);
        // Nulls sort before every value and two nulls are not less than each other: null vs 5
        // gives true, 5 vs null false, null vs null false.
        if (va.isNull() || vb.isNull()) return va.isNull() && !vb.isNull();
        // Values that QVariant::compare cannot order count as not less.
        return QPartialOrdering::Less == QVariant::compare(va, vb);
    }
};

TF_PesquisaGlobal_nv::TF_PesquisaGlobal_nv(QWidget* parent) : PesquisaBase(parent) {
    // Without a caption the window system would show the program's name.
    setWindowTitle(QStringLiteral("Pesquisa "));
    // Relies on the search bar's layout being a QGridLayout; row 0 gets the titles above the
    // field, operator and text controls.
    auto* l = static_cast<QGridLayout*>(barraPesquisa->layout());
    l->addWidget(new QLabel(QStringLiteral("Campo"), barraPesquisa), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Operador"), barraPesquisa), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Procurar por"), barraPesquisa), 0, 2);
    filtro_ = new FiltroLocal(this);
    filtro_->setSourceModel(modelo_);
    colunas_ = new FiltroColunas(grid, modelo_);
    filtro_->colunas = colunas_;
    // A change in any column filter re-filters and moves to the first row.
    connect(colunas_, &FiltroColunas::mudou, this, [this] {
        filtro_->aplicar();
        irParaPrimeira();
    });
    // In local mode typing filters at once; paged mode waits for Localizar.
    connect(Word_Search, &QLineEdit::textChanged, this, [this] {
        if (modoLocal()) filtrarLocal();
    });
    for (QRadioButton* b : {rbMaiusculas, rbMinusculas, rbIdentico})
        connect(b, &QRadioButton::toggled, this, [this](bool ligado) {
            // toggled fires for the button turning off and the one turning on; only the second
            // filters, so each change filters once.
            if (ligado && modoLocal()) filtrarLocal();
        });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (modoLocal()) filtrarLocal();
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (modoLocal()) filtrarLocal();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int c, Qt::SortOrder o) {
                // In local mode the proxy sorts by itself, so only paged mode reorders in the
                // database.
                if (!modoLocal()) comAmpulheta([this, c, o] { ordenarPor(c, o); });
            });
}

// Scans quote pairs; an unpaired last quote ends the scan. SELECT A "Nome", B "Cod", C "Nome"
// gives Nome, Cod; "" gives an empty caption.
QStringList TF_PesquisaGlobal_nv::captionsDe(const QString& sql) {
    QStringList captions;
    qsizetype i = 0;
    while ((i = sql.indexOf('"', i)) >= 0) {
        const qsizetype fim = sql.indexOf('"', i + 1);
        if (fim < 0) break;
        const QString t = sql.mid(i + 1, fim - i - 1);
        if (!captions.contains(t)) captions << t;
        i = fim + 1;
    }
    return captions;
}

QString TF_PesquisaGlobal_nv::semCaptions(const QString& sql, const QStringList& captions) {
    QString s = sql;
    // A caption written as an alias with AS takes the keyword with it: "NOME AS" alone is no SQL.
    for (const QString& c : captions)
        s.remove(QRegularExpression(QStringLiteral("(?:(?<=\\s)AS\\s*)?") +
                                        QRegularExpression::escape('"' + c + '"'),
                                    QRegularExpression::CaseInsensitiveOption));
    return s;
}

void TF_PesquisaGlobal_nv::reabrir() {
    // Local mode opens with packet size 0, the whole result.
    abrirTexto(parametros_, modoLocal() ? 0 : pacote_);
    modelo_->definirTitulos(campos_);
    irParaPrimeira();
}

void TF_PesquisaGlobal_nv::preparar(const QString& SQL, int ResultField, int DefaultField,
                                    int DefaultOperator, pgStyle Style, int PacketRecord,
                                    const QString& OrderField, const QVariantMap& Parametros) {
    resultField_ = ResultField;
    // -1 keeps local mode; any other value below 1 becomes 1. So 0 and -5 give 1, and 50 stays 50.
    pacote_ = PacketRecord == -1 ? -1 : qMax(1, PacketRecord);
    parametros_ = Parametros;
    parametrosFiltro_.clear();
    // Cleared so a cancelled pick does not leave the previous row's values in valorAceito.
    aceita_.clear();
    campos_ = captionsDe(SQL);
    select_ = semCaptions(SQL, campos_);
    filtro_->ligado = false;
    // Signals are blocked so clearing the text does not run filtrarLocal against the previous
    // result.
    Word_Search->blockSignals(true);
    Word_Search->clear();
    Word_Search->blockSignals(false);

    if (modoLocal()) {
        // The whole result, ordered once; the person filters and sorts it here.
        texto_.montar(select_);
        texto_.definirOrdem({});
        // The statement is wrapped in a subquery so that ORDER BY applies to its whole result.
        QStringList linhas = {QStringLiteral("SELECT * FROM ("), select_,
                              QString::fromLatin1(TextoPesquisa::FechaSubconsulta)};
        if (!OrderField.trimmed().isEmpty())
            linhas << "ORDER BY " + identificador(conexao().dialeto().nomeColuna(OrderField.trimmed()));
        modelo_->abrir(conexao(), linhas.join('\n'), parametros_, 0);
        modelo_->definirTitulos(campos_);
        colunas_->setAtivo(true);
        // Indicator -1 and sort(-1) keep the rows in the order they were fetched until a header is
        // clicked.
        grid->setModel(filtro_);
        grid->setSortingEnabled(true);
        grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        filtro_->sort(-1);
        ajustarColunas();
    } else {
        colunas_->setAtivo(false);
        // Paged mode binds the grid straight to the model and leaves ordering to ordenarPor,
        // reached through the header's sort indicator.
        grid->setSortingEnabled(false);
        grid->setModel(modelo_);
        texto_.montar(SQL, conexao().dialeto().nomeColuna(OrderField.trimmed()));
        reabrir();
        grid->horizontalHeader()->setSortIndicatorShown(true);
        grid->horizontalHeader()->setSectionsClickable(true);
    }
    irParaPrimeira();
    // Filling the combos would otherwise fire the currentIndexChanged connections and filter
    // before the bar is ready.
    ComboBox1->blockSignals(true);
    ComboBox2->blockSignals(true);
    prepararBarra(campos_, DefaultField, DefaultOperator, Style);
    ComboBox1->blockSignals(false);
    ComboBox2->blockSignals(false);
}

QVariant TF_PesquisaGlobal_nv::Open(const QString& SQL, int ResultField, int DefaultField,
                                    int DefaultOperator, pgStyle Style, int PacketRecord,
                                    const QString& OrderField, const QVariantMap& Parametros) {
    preparar(SQL, ResultField, DefaultField, DefaultOperator, Style, PacketRecord, OrderField, Parametros);
    const bool aceito = exec() == QDialog::Accepted;
    return concluir(aceito);
}

int TF_PesquisaGlobal_nv::linhaAtual() const {
    QModelIndex i = grid->currentIndex();
    // With no current cell the first visible row is used; -1 when there are no rows.
    if (!i.isValid() && grid->model()->rowCount() > 0) i = grid->model()->index(0, 0);
    if (!i.isValid()) return -1;
    // A proxy index is mapped back so the row number reads from the model.
    if (grid->model() == filtro_) i = filtro_->mapToSource(i);
    return i.row();
}

QVariant TF_PesquisaGlobal_nv::concluir(bool aceito) {
    // Cleared first, so a cancel or a pick with no row leaves valorAceito null.
    aceita_.clear();
    if (!aceito) return {}; // a cancel leaves the rows where they are
    const int linha = linhaAtual();
    for (int c = 0; linha >= 0 && c < modelo_->columnCount(); ++c) aceita_ << modelo_->valor(linha, c);
    // Read before the filters are reset below, since the reset can move the grid's current row.
    const QVariant r = valorResultado();
    filtro_->ligado = false;
    // The local filters are dropped so the next preparar starts unfiltered.
    colunas_->limpar();
    filtro_->aplicar();
    modelo_->fechar();
    return r;
}

QVariant TF_PesquisaGlobal_nv::valorAceito(int coluna) const {
    return coluna >= 0 && coluna < aceita_.size() ? aceita_[coluna] : QVariant();
}

void TF_PesquisaGlobal_nv::filtrarLocal() {
    filtro_->ligado = false;
    // The case-applied text only decides emptiness; the raw text and the case mode are stored, and
    // satisfaz gets both.
    const QString t = aplicarCaixa(Word_Search->text(), caixa());
    if (!t.isEmpty()) {
        filtro_->coluna = ComboBox1->currentIndex();
        filtro_->op = operador();
        filtro_->texto = Word_Search->text();
        filtro_->caixa = caixa();
        // ComboBox1 index -1 (no field chosen) leaves the filter off.
        filtro_->ligado = filtro_->coluna >= 0;
    }
    filtro_->aplicar();
    irParaPrimeira();
}

// Unlike the shared pick list, a single match is not accepted by itself here.
void TF_PesquisaGlobal_nv::pesquisar() {
    if (modoLocal()) {
        filtrarLocal();
        return;
    }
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
}

void TF_PesquisaGlobal_nv::ordenarPor(int coluna, Qt::SortOrder ordem) {
    // A column out of range, such as -1 from a cleared indicator, removes the order.
    if (coluna < 0 || coluna >= modelo_->nomes().size()) {
        texto_.definirOrdem({});
    } else {
        texto_.definirOrdem(identificador(modelo_->nomes()[coluna]) +
                            (ordem == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    // Repaints stay off during the reopen; on failure they are turned back on and the error is
    // rethrown to comAmpulheta.
    setUpdatesEnabled(false);
    try {
        reabrir();
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
}

} // namespace cobranca
