#pragma once
// What processing reads of one staged return line, what it reads of the company, and the inputs of the
// processing statement. Values that the database may leave empty are optional, so "empty" and 0 stay
// apart exactly where the rules tell them apart.
#include <QDate>
#include <QString>
#include <optional>

namespace cobranca {

// One row of NORVA_FIN.ARQUIVO_RETORNO as the detail window shows it: the staged columns plus what the
// window's query joins (the line's account rules, the title's settlement date and open value).
struct LinhaRetorno {
    qint64 ID_ARQUIVO_RETORNO = 0;
    std::optional<qint64> LINHA;
    qint64 SEQUENCIAL_TITULO_RECEBER = 0;
    qint64 SEQUENCIAL_CONTA_CORRENTE = 0;
    std::optional<qint64> SEQUENCIAL_CONTA_ORIGINAL;
    QString NOSSO_NUMERO;
    QString NOSSO_NUMERO_CORRESPONDENTE;
    QString IDENTIFICADOR_TITULO_BANCO;
    std::optional<qint64> CARTEIRA_BANCO;
    std::optional<qint64> CARTEIRA_TITULO;
    std::optional<qint64> CODIGO_OCORRENCIA;
    QString DESCRICAO_OCORRENCIA;
    QString MOTIVO_REJEICAO;
    QDate DATA_MOVIMENTO;
    QDate DATA_CREDITO;
    QDate DATA_OPERACAO;
    QDate DATA_VENCIMENTO;
    int VENCIDO = 0;
    double VALOR_PAGO = 0;
    double VALOR_DESCONTO = 0;
    double VALOR_ACRESCIMO = 0;
    double VALOR_BRUTO = 0;
    double VALOR_TITULO = 0;
    double VALOR_ABERTO = 0; // before the run; read only for lines whose account settles it
    QString NUMERO_TITULO;
    std::optional<qint64> CODIGO_EMPRESA;
    std::optional<qint64> CONTA_ACRESCIMO1;
    std::optional<qint64> CONTA_DESCONTO1;
    std::optional<qint64> CODIGO_TIPO_BAIXA;
    std::optional<qint64> CODIGO_HISTORICO;
    QString CODIGO_ESPECIE_MOVIMENTO;
    QString VALOR_LIQUIDAR_RETORNO; // the line's account rule, "P" when the account has none
    std::optional<qint64> TIPO_COBRANCA1;
    std::optional<qint64> TIPO_COBRANCA2;
    int ATUALIZA_NOSSO_NUMERO = 0;
    int EXECUTA_RET_INSTRUCAO = 0;
    int EXECUTA_MOV_BANCARIO = 0;
    QString OBS_IMPORTACAO;
    int EXCLUIDO = 0;
    QString COMPLEMENTO;
    // Joined: RETORNO_DATA_BAIXA_TITULO of the line's account (Q_ContaCorrente).
    QString RETORNO_DATA_BAIXA_TITULO;

    // "P" or empty settles the amounts of the file; any other value the title's open value.
    bool liquidaValorDoArquivo() const {
        const QString v = VALOR_LIQUIDAR_RETORNO.trimmed();
        return v.isEmpty() || v == QLatin1String("P");
    }
    bool baixaNaDataCredito() const { return RETORNO_DATA_BAIXA_TITULO.trimmed() == QLatin1String("C"); }
};

// The company's rules (qryParametros: NORVA_FIN.PARAMETROS of the selected company).
struct ParametrosEmpresa {
    QString TIPO_DESCONTO_COBRANCA;
    QString TIPO_ACRESCIMO_COBRANCA;
    std::optional<qint64> INSTRUCAO_ABATIMENTO_COBRANCA;

    // N is compared in upper case; I and P as stored (so a lower-case "i" or "p" is no rule at all).
    bool descontoRetem() const { return TIPO_DESCONTO_COBRANCA.trimmed().toUpper() == QLatin1String("N"); }
    bool descontoAbatimento() const { return TIPO_DESCONTO_COBRANCA.trimmed() == QLatin1String("I"); }
    bool descontoParcial() const { return TIPO_DESCONTO_COBRANCA.trimmed() == QLatin1String("P"); }
    bool acrescimoRetemNaoVencido() const {
        return TIPO_ACRESCIMO_COBRANCA.trimmed().toUpper() == QLatin1String("N");
    }
    bool acrescimoRetemSempre() const {
        return TIPO_ACRESCIMO_COBRANCA.trimmed().toUpper() == QLatin1String("T");
    }
};

// Inputs of the processing statement (qryProcessaRetorno). Each line starts with every input empty.
struct EntradasProcessaRetorno {
    std::optional<qint64> SEQUENCIAL_TITULO_RECEBER;
    std::optional<qint64> SEQUENCIAL_RETORNO;
    std::optional<int> ATUALIZA_NOSSO_NUMERO;
    std::optional<QString> NOSSO_NUMERO;
    std::optional<int> BAIXADO;
    std::optional<QString> NOSSO_NUMERO_BCOCORRESPONDENTE;
    std::optional<qint64> CARTEIRA_RETORNO_BANCO;
    std::optional<QString> IDENTIFICADOR_TITULO_BANCO; // digits: a number too wide for 64 bits
    std::optional<qint64> RETORNA_TIT_CARTEIRA_COBRANCA;
    std::optional<QString> SITUACAO;
    std::optional<int> INSERE_INSTRUCAO;
    std::optional<qint64> INSTRUCAO_RETORNADA;
    std::optional<QString> COMPLEMENTO;
    std::optional<QString> OBS_INSTRUCAO;
    std::optional<QDate> DATA_OPERACAO; // in and out
    std::optional<QDate> DATA_CREDITO;  // in and out
    std::optional<int> INSERE_RECEBIMENTO;
    std::optional<int> INSERE_RECEBIMENTO_FATURA;
    std::optional<qint64> CODIGO_TIPO_BAIXA;
    std::optional<int> LIQUIDACAO_PARCIAL;
    std::optional<int> INSERE_INSTRUCAO_ABATIMENTO;
    std::optional<qint64> INSTRUCAO_ABATIMENTO_COBRANCA;
    std::optional<double> VALOR_BRUTO;
    std::optional<double> VALOR_PAGO;
    std::optional<double> VALOR_DESCONTO;
    std::optional<double> VALOR_ACRESCIMO;
    std::optional<qint64> CONTA_ACRESCIMO1;
    std::optional<qint64> CONTA_DESCONTO1;
    std::optional<qint64> CODIGO_HISTORICO;
    std::optional<qint64> SEQUENCIAL_CONTA_CORRENTE;
    std::optional<QString> NUMERO_TITULO;
    std::optional<QString> CODIGO_ESPECIE_MOVIMENTO;
    std::optional<qint64> CODIGO_EMPRESA;
};

} // namespace cobranca
