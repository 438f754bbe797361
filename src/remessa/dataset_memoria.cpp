#include "remessa/dataset_memoria.h"

namespace cobranca {

DataSetMemoria::DataSetMemoria(QStringList colunas, QString nome) : nome_(std::move(nome)) {
    for (const QString& c : colunas) adicionarColuna(c);
}

int DataSetMemoria::adicionarColuna(const QString& nome) {
    const int existente = indiceColuna(nome);
    if (existente >= 0) return existente;
    const int n = linhas();
    const qsizetype largura = colunas_.size();
    std::vector<QString> novos;
    novos.reserve(size_t(n) * (largura + 1));
    for (int l = 0; l < n; ++l) {
        for (qsizetype c = 0; c < largura; ++c) novos.push_back(std::move(valores_[l * largura + c]));
        novos.emplace_back();
    }
    valores_ = std::move(novos);
    colunas_.append(nome);
    indices_.insert(nome.toUpper(), int(colunas_.size() - 1));
    return int(colunas_.size() - 1);
}

int DataSetMemoria::adicionarLinha() {
    valores_.resize(valores_.size() + colunas_.size());
    return linhas() - 1;
}

int DataSetMemoria::adicionarLinha(const QList<std::pair<QString, QString>>& valores) {
    for (const auto& [coluna, valor] : valores) adicionarColuna(coluna);
    const int l = adicionarLinha();
    for (const auto& [coluna, valor] : valores) definir(l, coluna, valor);
    return l;
}

void DataSetMemoria::definir(int linha, const QString& coluna, const QString& valor) {
    const int c = adicionarColuna(coluna);
    valores_[size_t(linha) * colunas_.size() + c] = valor;
}

void DataSetMemoria::removerColuna(const QString& nome) {
    const int c = indiceColuna(nome);
    if (c < 0) return;
    const qsizetype largura = colunas_.size();
    std::vector<QString> novos;
    for (size_t i = 0; i < valores_.size(); ++i)
        if (qsizetype(i % largura) != c) novos.push_back(std::move(valores_[i]));
    valores_ = std::move(novos);
    colunas_.removeAt(c);
    indices_.clear();
    for (int i = 0; i < colunas_.size(); ++i) indices_.insert(colunas_[i].toUpper(), i);
}

QString DataSetMemoria::valor(int linha, const QString& coluna) const {
    const int c = indiceColuna(coluna);
    if (c < 0 || linha < 0 || linha >= linhas()) return QString();
    return valores_[size_t(linha) * colunas_.size() + c];
}

void DataSetMemoria::limpar() {
    valores_.clear();
    atual_ = 0;
}

int DataSetMemoria::indiceColuna(QStringView nome) const {
    return indices_.value(nome.toString().toUpper(), -1);
}

QStringView DataSetMemoria::texto(int coluna) const {
    if (eof() || coluna < 0 || coluna >= colunas_.size()) return {};
    return valores_[size_t(atual_) * colunas_.size() + coluna];
}

bool DataSetMemoria::nulo(int coluna) const {
    if (eof() || coluna < 0 || coluna >= colunas_.size()) return true;
    return valores_[size_t(atual_) * colunas_.size() + coluna].isNull();
}

void ConsultaMemoria::close() {
    aberta_ = false;
}

void ConsultaMemoria::setParametro(const QString& nome, const QString& valor) {
    parametros_[nome] = valor;
}

void ConsultaMemoria::open() {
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
