#pragma once
// The host's side of a remittance on the test installation: the job dataset its remittance window opens
// (qryRemessaCNAB400, every column the writers read, in the formats they expect), the guarantor address
// query (Q_BradescoRegistro7), the writer configured for an account, and the preparation of a new
// remittance from an account's open titles.
#include "cobranca/remessa.h"
#include "remessa/dataset_memoria.h"

#include <QString>
#include <memory>
#include <vector>

namespace cobranca {
class Conexao;
}

namespace cobranca::db {

// The job dataset of a remittance as the host's remittance window opens it (qryRemessaCNAB400): one row
// per approved, unsent title instruction of the remittance that produces remittance records and that the
// bank does not skip, in line order. Amounts are digits with two implied decimals (plain numbers for
// accounts of the outside boleto component), dates DDMMYY / DDMMYYYY, the nosso número from PKG_REMESSA.
// The rows are read once; a column is formatted when a writer first reads it on a row.
class RemessaCnab400 : public DataSetRemessa {
public:
    RemessaCnab400();
    ~RemessaCnab400() override;
    // Opens remittance `sequencialRemessa` of bank `codigoBanco` (the window's two parameters).
    void abrir(Conexao& c, int codigoBanco, qint64 sequencialRemessa);
    int linhas() const;
    // Every column the dataset offers.
    static const std::vector<QString>& colunas();

    void first() override;
    void next() override;
    bool eof() const override;
    int indiceColuna(QStringView nome) const override;
    QStringView texto(int coluna) const override;
    bool nulo(int coluna) const override;
    QString nomeDataSet() const override { return QStringLiteral("qryRemessaCNAB400"); }
    QString parametro(QStringView nome) const override;

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

// Q_BradescoRegistro7 on the installation: the address of the company or client whose CPF/CNPJ is the
// parameter CNPJ (endereco 45 characters: street, number and district; cep digits; cidade 20; uf).
class ConsultaEnderecoDocumento : public ConsultaRemessa {
public:
    explicit ConsultaEnderecoDocumento(Conexao& c)
        : c_(c), linhas_({}, QStringLiteral("Q_BradescoRegistro7")) {}
    void close() override { aberta_ = false; }
    void setParametro(const QString& nome, const QString& valor) override;
    void open() override;
    void first() override { linhas_.first(); }
    void next() override { linhas_.next(); }
    bool eof() const override { return !aberta_ || linhas_.eof(); }
    int indiceColuna(QStringView nome) const override { return linhas_.indiceColuna(nome); }
    QStringView texto(int coluna) const override { return aberta_ ? linhas_.texto(coluna) : QStringView(); }
    bool nulo(int coluna) const override { return !aberta_ || linhas_.nulo(coluna); }
    QString nomeDataSet() const override { return linhas_.nomeDataSet(); }

private:
    Conexao& c_;
    QString cnpj_;
    DataSetMemoria linhas_;
    bool aberta_ = false;
};

struct ContaRemessa {
    int conta = 0;
    int empresa = 0;
    int banco = 0;
    QString escritor; // REMESSA_COBRANCA_ELETRONICA of the account, else of its bank
    QString prefixo;  // file name prefix and extension of the account, else of its bank
    QString extensao;
    QString diretorio; // DIRETORIO_REMESSA of the company's parameters
    int ultimaRemessa = 0;
    int layout = 1; // LAYOUT_REMESSA: the layout item the account's files are written in
};
// Throws cobranca::Erro when the account does not exist.
ContaRemessa lerContaRemessa(Conexao& c, int conta);

// The account's latest remittance that is neither deleted nor sent; 0 when there is none.
qint64 ultimaRemessaAberta(Conexao& c, int conta);

// A new remittance of the account with an approved entry instruction ("Entrada de Título") for each of
// its open titles that has no instruction waiting in a remittance, in title order; one transaction.
// Returns the new remittance's key and the number of lines through `linhas`.
qint64 prepararRemessa(Conexao& c, const ContaRemessa& conta, int* linhas = nullptr);

} // namespace cobranca::db
