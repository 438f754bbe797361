#pragma once
// Jobs held in memory: the tests, the benchmarks and the stand-in host fill these and hand them to a
// writer exactly as the real host hands its window.
#include "cobranca/remessa.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace cobranca {

// Rows of texts under named columns; a null QString is a null value.
class DataSetMemoria : public DataSetRemessa {
public:
    DataSetMemoria() = default;
    explicit DataSetMemoria(QStringList colunas, QString nome = QString());

    // Adds a column (null in every existing row) unless it exists; returns its index.
    int adicionarColuna(const QString& nome);
    // Appends a row of nulls and returns its number (from 0).
    int adicionarLinha();
    // Appends a row from column → value pairs, adding columns as needed.
    int adicionarLinha(const QList<std::pair<QString, QString>>& valores);
    void definir(int linha, const QString& coluna, const QString& valor);
    // By column index, for bulk filling.
    void definir(int linha, int coluna, const QString& valor) {
        celulas_[size_t(linha) * size_t(colunas_.size()) + size_t(coluna)] = guardar(valor);
    }
    void reservarLinhas(int n) { celulas_.reserve(size_t(n) * size_t(colunas_.size())); }
    void removerColuna(const QString& nome);
    int linhas() const { return colunas_.isEmpty() ? 0 : int(celulas_.size() / size_t(colunas_.size())); }
    const QStringList& colunas() const { return colunas_; }
    QString valor(int linha, const QString& coluna) const;
    void limpar();

    void first() override { atual_ = 0; }
    void next() override {
        if (atual_ < linhas()) ++atual_;
    }
    bool eof() const override { return atual_ >= linhas(); }
    int indiceColuna(QStringView nome) const override;
    QStringView texto(int coluna) const override;
    bool nulo(int coluna) const override;
    QString nomeDataSet() const override { return nome_; }
    int linhaAtual() const { return atual_; }
    // The parameters the dataset was opened with (by upper-cased name).
    QMap<QString, QString> parametros;
    QString parametro(QStringView nome) const override { return parametros.value(nome.toString().toUpper()); }

private:
    // A value's characters in `textos_`; a null value has no characters and `tamanho` -1. Eight bytes,
    // as a writer reads a cell for nearly every field of every row.
    struct Celula {
        std::uint32_t inicio = 0;
        std::int32_t tamanho = -1;
    };
    Celula guardar(QStringView valor);
    QStringView texto(const Celula& c) const;
    // Null past the last row or outside the columns.
    const Celula* celula(int coluna) const {
        const size_t largura = size_t(colunas_.size());
        if (size_t(coluna) >= largura) return nullptr;
        const size_t i = size_t(atual_) * largura + size_t(coluna);
        return i < celulas_.size() ? &celulas_[i] : nullptr;
    }

    QString nome_;
    QStringList colunas_;
    QHash<QString, int> indices_; // upper-cased names
    // Row-major; the texts of all cells sit one after the other in the order they were set, so a writer
    // walking the rows reads memory in sequence instead of one heap block per value. A replaced value
    // leaves its old characters behind (datasets here are filled once and read).
    std::vector<Celula> celulas_;
    std::vector<char16_t> textos_;
    int atual_ = 0;
};

// A parameterised query over in-memory rows: opening keeps the rows whose column named like each
// parameter equals the parameter's value.
class ConsultaMemoria : public ConsultaRemessa {
public:
    explicit ConsultaMemoria(QString nome = QString()) : nome_(std::move(nome)) {}
    DataSetMemoria todas; // every row, with the parameter columns

    void close() override;
    void setParametro(const QString& nome, const QString& valor) override;
    void open() override;
    bool aberta() const { return aberta_; }
    int aberturas() const { return aberturas_; }
    const QMap<QString, QString>& parametros() const { return parametros_; }

    void first() override { abertas_.first(); }
    void next() override { abertas_.next(); }
    bool eof() const override { return !aberta_ || abertas_.eof(); }
    int indiceColuna(QStringView nome) const override { return abertas_.indiceColuna(nome); }
    QStringView texto(int coluna) const override { return aberta_ ? abertas_.texto(coluna) : QStringView(); }
    bool nulo(int coluna) const override { return !aberta_ || abertas_.nulo(coluna); }
    QString nomeDataSet() const override { return nome_; }

private:
    QString nome_;
    QMap<QString, QString> parametros_;
    DataSetMemoria abertas_;
    bool aberta_ = false;
    int aberturas_ = 0;
};

// A remittance job held in memory.
class TrabalhoRemessaMemoria : public TF_ArquivoRemessaDetalhe {
public:
    TrabalhoRemessaMemoria();

    DataSetMemoria dados; // qryRemessaCNAB400
    DataSetMemoria arquivoReal, arquivoItau, parametrosEmpresa, banco;
    ConsultaMemoria bradescoRegistro7;
    int layout = LayoutCnab400;
    QString arquivo;

    DataSetRemessa& qryRemessaCNAB400() override { return dados; }
    int rgLayoutItemIndex() const override { return layout; }
    QString NomeArquivoRemessa() const override { return arquivo; }
    DataSetRemessa& Q_ArquivoReal() override { return arquivoReal; }
    DataSetRemessa& Q_ArquivoItau() override { return arquivoItau; }
    DataSetRemessa& Q_Parametros() override { return parametrosEmpresa; }
    DataSetRemessa& Q_Banco() override { return banco; }
    ConsultaRemessa& Q_BradescoRegistro7() override { return bradescoRegistro7; }
};

} // namespace cobranca
