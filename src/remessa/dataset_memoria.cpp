/*
 * An in-memory dataset: cells are stored row by row in celulas_, and each cell is a
 * start-and-length slice of one shared UTF-16 buffer, textos_. Column names map to indices through
 * their upper-cased form, so lookups ignore case. ConsultaMemoria copies into abertas_ the rows of
 * todas that match its parameters each time it opens. TrabalhoRemessaMemoria holds the named
 * datasets a remittance job reads.
 */
#include "remessa/dataset_memoria.h"

#include <limits>
#include <stdexcept>

namespace cobranca {

DataSetMemoria::DataSetMemoria(QStringList colunas, QString nome) : nome_(std::move(nome)) {
    for (const QString& c : colunas) adicionarColuna(c);
}

// A name already present in any case returns its index and adds nothing. Otherwise every row is
// copied with one default cell appended, because adding a column changes each row's stride.
int DataSetMemoria::adicionarColuna(const QString& nome) {
    const int existente = indiceColuna(nome);
    if (existente >= 0) return existente;
    const int n = linhas();
    const size_t largura = size_t(colunas_.size());
    std::vector<Celula> novas;
    novas.reserve(size_t(n) * (largura + 1));
    for (size_t l = 0; l < size_t(n); ++l) {
        for (size_t c = 0; c < largura; ++c) novas.push_back(celulas_[l * largura + c]);
        novas.emplace_back();
    }
    celulas_ = std::move(novas);
    colunas_.append(nome);
    indices_.insert(nome.toUpper(), int(colunas_.size() - 1));
    return int(colunas_.size() - 1);
}

int DataSetMemoria::adicionarLinha() {
    celulas_.resize(celulas_.size() + size_t(colunas_.size()));
    return linhas() - 1;
}

// All columns are added before the row, so the row is created at its final width.
int DataSetMemoria::adicionarLinha(const QList<std::pair<QString, QString>>& valores) {
    for (const auto& [coluna, valor] : valores) adicionarColuna(coluna);
    const int l = adicionarLinha();
    for (const auto& [coluna, valor] : valores) definir(l, coluna, valor);
    return l;
}

void DataSetMemoria::definir(int linha, const QString& coluna, const QString& valor) {
    definir(linha, adicionarColuna(coluna), valor);
}

// A null value becomes a default cell and stores no text. Text is appended, and the cell keeps its
// offset and length; offsets must fit 32 bits unsigned, otherwise length_error is thrown.
DataSetMemoria::Celula DataSetMemoria::guardar(QStringView valor) {
    if (valor.isNull()) return {};
    if (valor.size() > std::numeric_limits<std::int32_t>::max() ||
        textos_.size() + size_t(valor.size()) > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("DataSetMemoria: textos demais para um conjunto em memória");
    const Celula c{std::uint32_t(textos_.size()), std::int32_t(valor.size())};
    textos_.insert(textos_.end(), valor.utf16(), valor.utf16() + valor.size());
    return c;
}

// Unknown names are ignored. Cells are kept by position modulo the old width: with width 3,
// removing column 1 keeps cells 0, 2, 3 and 5. The index map is rebuilt because every later column
// moves down one.
void DataSetMemoria::removerColuna(const QString& nome) {
    const int c = indiceColuna(nome);
    if (c < 0) return;
    const size_t largura = size_t(colunas_.size());
    std::vector<Celula> novas;
    for (size_t i = 0; i < celulas_.size(); ++i)
        if (i % largura != size_t(c)) novas.push_back(celulas_[i]);
    celulas_ = std::move(novas);
    colunas_.removeAt(c);
    indices_.clear();
    for (int i = 0; i < colunas_.size(); ++i) indices_.insert(colunas_[i].toUpper(), i);
}

// A missing column and a row out of range both give a null QString.
QString DataSetMemoria::valor(int linha, const QString& coluna) const {
    const int c = indiceColuna(coluna);
    if (c < 0 || linha < 0 || linha >= linhas()) return QString();
    const Celula& v = celulas_[size_t(linha) * size_t(colunas_.size()) + size_t(c)];
    return texto(v).toString();
}

// Columns stay; only the rows and their text go, and the cursor returns to 0.
void DataSetMemoria::limpar() {
    celulas_.clear();
    textos_.clear();
    atual_ = 0;
}

int DataSetMemoria::indiceColuna(QStringView nome) const {
    return indices_.value(nome.toString().toUpper(), -1);
}

QStringView DataSetMemoria::texto(const Celula& c) const {
    // An empty value stays apart from a null one, as the text it was set from.
    static constexpr char16_t kVazio[] = u"";
    // A negative length means null and zero means empty; the empty view points at a static buffer,
    // so it is not null.
    if (c.tamanho <= 0) return c.tamanho < 0 ? QStringView() : QStringView(kVazio, 0);
    // The view points into textos_, so a later insert that reallocates the vector invalidates it.
    return QStringView(textos_.data() + c.inicio, c.tamanho);
}

QStringView DataSetMemoria::texto(int coluna) const {
    const Celula* c = celula(coluna);
    return c ? texto(*c) : QStringView();
}

// No cell, such as an unknown column, also counts as null.
bool DataSetMemoria::nulo(int coluna) const {
    const Celula* c = celula(coluna);
    return !c || c->tamanho < 0;
}

void ConsultaMemoria::close() {
    aberta_ = false;
}

void ConsultaMemoria::setParametro(const QString& nome, const QString& valor) {
    parametros_[nome] = valor;
}

void ConsultaMemoria::open() {
    // Each open rebuilds the result from scratch. A row is kept only when every parameter equals
    // todas' value in the column it names. The cursor goes to the first row, and aberturas_ counts
    // the opens.
    abertas_ = DataSetMemoria(todas.colunas(), nome_);
    for (int l = 0; l < todas.linhas(); ++l) {
        bool combina = true;
        for (auto p = parametros_.cbegin(); p != parametros_.cend() && combina; ++p)
            combina = todas.valor(l, p.key()) == p.value();
        if (!combina) continue;
        const int nova = abertas_.adicionarLinha();
        for (const QString& c : todas.colunas()) abertas_.definir(nova, c, todas.valor(l, c));
    }
    abertas_.first();
    aberta_ = true;
    ++aberturas_;
}

TrabalhoRemessaMemoria::TrabalhoRemessaMemoria()
    : dados({}, QStringLiteral("qryRemessaCNAB400")), arquivoReal({}, QStringLiteral("Q_ArquivoReal")),
      arquivoItau({}, QStringLiteral("Q_ArquivoItau")), parametrosEmpresa({}, QStringLiteral("Q_Parametros")),
      banco({}, QStringLiteral("Q_Banco")), bradescoRegistro7(QStringLiteral("Q_BradescoRegistro7")) {}

} // namespace cobranca
