#pragma once
// The remittance job as the writers see it, and the writer exports.
//
// The host prepares a remittance in its own window, fills the members below and calls the writer export
// configured for the bank (REMESSA_COBRANCA_ELETRONICA) with the address of the variable that holds the
// window. The writer reads the job, writes the file named by the job and returns; it never changes the
// job. Refused layouts are reported through the library's message box and leave an empty file; the
// silent cancel arrives as cobranca::Abort; every other failure as a cobranca::Erro.
//
// Everything here is header-only, so a host subclasses these interfaces without linking anything of the
// library but the exports it resolves by name.
#include "cobranca/exports.h"

#include <QString>
#include <QStringView>
#include <stdexcept>
#include <string>

namespace cobranca {

// A cursor over the rows of an open dataset. Columns are read as the text the dataset gives; a null
// column reads as the empty text.
class DataSetRemessa {
public:
    virtual ~DataSetRemessa() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    // The index of a column, found without regard to case; -1 when the dataset has no such column.
    virtual int indiceColuna(QStringView nome) const = 0;
    // The current row's text of a column; empty when null or when there is no current row. Valid until
    // the cursor moves.
    virtual QStringView texto(int coluna) const = 0;
    // Whether the current row's value is null (also true when there is no current row).
    virtual bool nulo(int coluna) const = 0;
    // Named in the error raised for a column it lacks.
    virtual QString nomeDataSet() const { return QString(); }
    // The value of a parameter the dataset was opened with, as text (the job dataset: CODIGO_BANCO and
    // SEQUENCIAL_REMESSA); a null QString when it has no such parameter.
    virtual QString parametro(QStringView nome) const {
        (void)nome;
        return QString();
    }
};

// A query the writer runs itself: closed between uses, one named text parameter per run.
class ConsultaRemessa : public DataSetRemessa {
public:
    virtual void close() = 0;
    virtual void setParametro(const QString& nome, const QString& valor) = 0;
    virtual void open() = 0;
};

// Layout items of rgLayout.
enum ItemLayoutRemessa : int {
    LayoutNenhum = -1,
    LayoutCnab240Febraban = 0,
    LayoutCnab400 = 1,
    LayoutCnab444 = 2,
    LayoutCnab240Autbank = 3,
};

// The host's remittance window (the remittance job).
class TF_ArquivoRemessaDetalhe {
public:
    virtual ~TF_ArquivoRemessaDetalhe() = default;

    // The job dataset, open, one row per title instruction in line order.
    virtual DataSetRemessa& qryRemessaCNAB400() = 0;
    // The layout chosen for the account: an ItemLayoutRemessa.
    virtual int rgLayoutItemIndex() const = 0;
    // Full path of the file to write.
    virtual QString NomeArquivoRemessa() const = 0;

    // Members only some writers read; a host whose window lacks one leaves the default.
    virtual DataSetRemessa& Q_ArquivoReal() { return semMembro("Q_ArquivoReal"); }
    virtual DataSetRemessa& Q_ArquivoItau() { return semMembro("Q_ArquivoItau"); }
    virtual DataSetRemessa& Q_Parametros() { return semMembro("Q_Parametros"); }
    virtual DataSetRemessa& Q_Banco() { return semMembro("Q_Banco"); }
    // Parameter CNPJ; columns endereco, cep, cidade, uf.
    virtual ConsultaRemessa& Q_BradescoRegistro7() {
        throw std::logic_error("TF_ArquivoRemessaDetalhe sem Q_BradescoRegistro7");
    }

    // The field routines and the message box the writers use with the job as their context; they do
    // not touch the job and live in the library (a host never calls them).
    QString FormataCampo(QStringView texto, QChar tipo, int largura, bool truncar) const;
    QString CompletaEspacos(QStringView texto, int largura) const;
    QString CompletaZeros(QStringView texto, int largura) const;
    int Mensagem(const QString& texto, int tipo) const;

private:
    [[noreturn]] static DataSetRemessa& semMembro(const char* membro) {
        throw std::logic_error(std::string("TF_ArquivoRemessaDetalhe sem ") + membro);
    }
};

} // namespace cobranca

// The writer exports: ex_gera_remessa_cobranca_<variant>(&job). One row per variant; the library's
// writer catalogue is built from the same list.
#define COBRANCA_ESCRITORES_REMESSA(X)                                                                       \
    X(brasil)                                                                                                \
    X(brasil_cbr641_7pos)                                                                                    \
    X(fidcs_exodus)                                                                                          \
    X(caixa)                                                                                                 \
    X(caixav2)                                                                                               \
    X(sicredi)                                                                                               \
    X(sicrediv1)                                                                                             \
    X(bradesco)                                                                                              \
    X(bradesco_sacador)                                                                                      \
    X(bradesco_factoring)                                                                                    \
    X(sulinvest)                                                                                             \
    X(athena)                                                                                                \
    X(vale_cred)                                                                                             \
    X(sifra_bradesco)                                                                                        \
    X(ouribank)                                                                                              \
    X(bradesco_sacador_registro7)                                                                            \
    X(finaxis)                                                                                               \
    X(bocombbm)                                                                                              \
    X(qi_quata)                                                                                              \
    X(uy3)                                                                                                   \
    X(itau_jan00)                                                                                            \
    X(itau_jan00Evolut)                                                                                      \
    X(ubspactual)                                                                                            \
    X(itau)                                                                                                  \
    X(fibra)                                                                                                 \
    X(fibra_v3)                                                                                              \
    X(fibra_v4)                                                                                              \
    X(fibra_v5)                                                                                              \
    X(industrial_brasil)                                                                                     \
    X(industrial_brasilv2)                                                                                   \
    X(industrial_brasilv3)                                                                                   \
    X(pine)                                                                                                  \
    X(rendimento)                                                                                            \
    X(rendimento_v2)                                                                                         \
    X(intercap)                                                                                              \
    X(santander)                                                                                             \
    X(santanderV2_0)                                                                                         \
    X(banespa)                                                                                               \
    X(safra)                                                                                                 \
    X(safrav1)                                                                                               \
    X(safrav2)                                                                                               \
    X(safrav3)                                                                                               \
    X(daycoval)                                                                                              \
    X(daycovalv1)                                                                                            \
    X(daycoval_102018)                                                                                       \
    X(daycovalv2)                                                                                            \
    X(cnab240)                                                                                               \
    X(sicoob)                                                                                                \
    X(abc_brasil)                                                                                            \
    X(abc_brasilv2)                                                                                          \
    X(correspondente_autbank)                                                                                \
    X(sofisa)                                                                                                \
    X(sofisav2)                                                                                              \
    X(sofisav2_sacador)                                                                                      \
    X(sofisav3_sacador)                                                                                      \
    X(sofisav4_sacador)                                                                                      \
    X(cruzeirodosul)                                                                                         \
    X(prosper)                                                                                               \
    X(kobold)                                                                                                \
    X(zfac)                                                                                                  \
    X(trend_bank)                                                                                            \
    X(sifra_opiniao)                                                                                         \
    X(factoring_na)                                                                                          \
    X(creditpartners)                                                                                        \
    X(banestes)                                                                                              \
    X(rural)                                                                                                 \
    X(voiter)                                                                                                \
    X(bic)                                                                                                   \
    X(paulista)                                                                                              \
    X(hsbc)                                                                                                  \
    X(unibanco)                                                                                              \
    X(citibank)                                                                                              \
    X(votorantim)                                                                                            \
    X(banconordeste)                                                                                         \
    X(indusval)                                                                                              \
    X(real)

typedef void (*EscritorRemessa_t)(cobranca::TF_ArquivoRemessaDetalhe** job);

#define COBRANCA_DECLARA_ESCRITOR_REMESSA(variante)                                                          \
    COBRANCA_EXPORT void ex_gera_remessa_cobranca_##variante(cobranca::TF_ArquivoRemessaDetalhe** job);
COBRANCA_ESCRITORES_REMESSA(COBRANCA_DECLARA_ESCRITOR_REMESSA)
