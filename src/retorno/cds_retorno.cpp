// The staging dataset of a return (cdsRetorno): the lines of NORVA_FIN.ARQUIVO_RETORNO with the account's
// and the title's columns the grid shows, the window's defaults on insert and the company before post.
#include "retorno/arquivo_retorno_detalhe.h"

#include "session/conexao.h"
#include "session/erros.h"
#include "session/utilitarios.h"

#include <QStringList>

namespace cobranca {

namespace {

// A null titulo means the column gets no grid caption; the type is set either way.
struct ColunaRetorno {
    const char* nome;
    TipoCampo tipo;
    const char16_t* titulo; // grid caption, when the grid shows the column
};

using T = TipoCampo;

// The table's columns the dataset selects (VALOR_ABERTO and VALOR_LIQUIDAR_RETORNO come from the title and
// the account instead, below).
const ColunaRetorno kColunas[] = {
    {"ID_ARQUIVO_RETORNO", T::Inteiro, nullptr},
    {"SEQUENCIAL_RETORNO", T::Inteiro, nullptr},
    {"LINHA", T::Inteiro, u"Linha"},
    {"SEU_NUMERO", T::Texto, u"Seu Nº"},
    {"NOSSO_NUMERO", T::Texto, u"Nosso Nº"},
    {"NOSSO_NUMERO_CORRESPONDENTE", T::Texto, u"Nosso Nº Corresp."},
    {"SEQUENCIAL_TITULO_RECEBER", T::Inteiro, u"Chave Título"},
    {"IDENTIFICADOR_TITULO_BANCO", T::Texto, u"Identificador Título Factoring"},
    {"SEQUENCIAL_CONTA_CORRENTE", T::Inteiro, nullptr},
    {"SEQUENCIAL_CONTA_ORIGINAL", T::Inteiro, nullptr},
    {"CODIGO_EMPRESA_BANCO", T::Numero, u"Cód. da Empresa no Banco"},
    {"IDENTIFICACAO_EMPRESA", T::Texto, u"Id. da Empresa Cobradora"},
    {"CARTEIRA_BANCO", T::Inteiro, u"Carteira Banco"},
    {"CODIGO_OCORRENCIA", T::Inteiro, u"Ocorrência"},
    {"DESCRICAO_OCORRENCIA", T::Texto, u"Descrição da Ocorrência"},
    {"MOTIVO_REJEICAO", T::Texto, u"Motivo Rejeição"},
    {"MOTIVO_PROTESTO", T::Texto, u"Motivo Protesto"},
    {"DATA_MOVIMENTO", T::Data, u"Data Movimento"},
    {"DATA_CREDITO", T::Data, u"Data Crédito"},
    {"DATA_OPERACAO", T::Data, nullptr},
    {"DATA_VENCIMENTO", T::Data, nullptr},
    {"VENCIDO", T::Inteiro, nullptr},
    {"VALOR_PAGO", T::Numero, u"Valor Pago"},
    {"VALOR_DESPESA", T::Numero, u"Valor Despesas"},
    {"VALOR_ENCARGOS", T::Numero, u"Valor Encargos"},
    {"VALOR_DESCONTO", T::Numero, u"Valor Desconto"},
    {"VALOR_ACRESCIMO", T::Numero, u"Valor Acréscimo"},
    {"VALOR_BRUTO", T::Numero, u"Valor Bruto"},
    {"VALOR_TITULO", T::Numero, nullptr},
    {"NUMERO_TITULO", T::Texto, u"Nº Título"},
    {"NUMERO_CONTA_CORRENTE", T::Texto, u"Nº C/C"},
    {"DIGITO_CONTA_CORRENTE", T::Texto, u"Dig. C/C"},
    {"NUMERO_AGENCIA", T::Texto, u"Nº Agência"},
    {"DIGITO_AGENCIA", T::Texto, u"Dig. Agência"},
    {"CARTEIRA_TITULO", T::Inteiro, u"Carteira Título"},
    {"CODIGO_EMPRESA", T::Inteiro, nullptr},
    {"CONTA_ACRESCIMO1", T::Inteiro, nullptr},
    {"CONTA_DESCONTO1", T::Inteiro, nullptr},
    {"CODIGO_TIPO_BAIXA", T::Inteiro, nullptr},
    {"CODIGO_HISTORICO", T::Inteiro, nullptr},
    {"CODIGO_ESPECIE_MOVIMENTO", T::Texto, nullptr},
    {"TIPO_COBRANCA1", T::Inteiro, nullptr},
    {"TIPO_COBRANCA2", T::Inteiro, nullptr},
    {"ATUALIZA_NOSSO_NUMERO", T::Inteiro, nullptr},
    {"EXECUTA_RET_INSTRUCAO", T::Inteiro, nullptr},
    {"EXECUTA_MOV_BANCARIO", T::Inteiro, nullptr},
    {"OBS_IMPORTACAO", T::Texto, u"Observação da Importação"},
    {"REJEITADO", T::Inteiro, nullptr},
    {"PROCESSADO", T::Inteiro, nullptr},
    {"CONCILIADO", T::Texto, nullptr},
    {"SELECIONA", T::Inteiro, u"Excluir"},
    {"EXCLUIDO", T::Inteiro, nullptr},
    {"COMPLEMENTO", T::Texto, nullptr},
    {"SITUACAO", T::Texto, nullptr},
};

// Columns of other tables and computed ones, after the table's own.
const ColunaRetorno kColunasJuntadas[] = {
    {"NOME", T::Texto, nullptr},
    {"LAYOUT_REMESSA", T::Inteiro, nullptr},
    {"LAYOUT_RETORNO", T::Inteiro, nullptr},
    {"DATA_BAIXA", T::Data, u"Data Baixa"},
    {"DESC_SITUACAO", T::Texto, u"Situação"},
    {"VALOR_LIQUIDAR_RETORNO", T::Texto, nullptr},
    {"VALOR_ABERTO", T::Numero, u"Valor Aberto"},
};

// Never written: joined or computed, or owned by processing.
const QStringList kNaoGravados = {"NOME",          "LAYOUT_REMESSA", "LAYOUT_RETORNO", "DATA_BAIXA",
                                  "DESC_SITUACAO", "SITUACAO",       "REJEITADO",      "VALOR_ABERTO"};

// The select list is every kColunas column under AR., followed by the joined and computed columns
// in the same order as kColunasJuntadas. The LEFT JOINs keep a line whose account or title key
// matches nothing, and its joined columns are then null. DESC_SITUACAO maps 'O' to 'OK', 'R' to
// 'Rejeitado' and anything else to empty. VALOR_LIQUIDAR_RETORNO is 'P' when the account holds
// none.
QString sqlRetorno(const Dialeto& d) {
    QStringList colunas;
    for (const ColunaRetorno& c : kColunas) colunas << QStringLiteral("AR.") + QLatin1String(c.nome);
    colunas << "CC.NOME"
            << "CC.LAYOUT_REMESSA"
            << "CC.LAYOUT_RETORNO"
            << "T.DATA_BAIXA"
            << "CASE AR.SITUACAO WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado' ELSE '' END AS DESC_SITUACAO"
            << "COALESCE(CC.VALOR_LIQUIDAR_RETORNO, 'P') AS VALOR_LIQUIDAR_RETORNO"
            << d.rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") +
                   "(AR.SEQUENCIAL_TITULO_RECEBER) AS VALOR_ABERTO";
    // Lines come back in the order of their ID_ARQUIVO_RETORNO values, which afterInsert assigns
    // from the batch's reserved ids or from the sequence.
    return "SELECT " + colunas.join(", ") +
           "\nFROM NORVA_FIN.ARQUIVO_RETORNO AR"
           "\nLEFT JOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
           "AR.SEQUENCIAL_CONTA_CORRENTE"
           "\nLEFT JOIN NORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
           "AR.SEQUENCIAL_TITULO_RECEBER"
           "\nWHERE AR.SEQUENCIAL_RETORNO = :sequencial_retorno"
           "\nORDER BY AR.ID_ARQUIVO_RETORNO";
}

} // namespace

// Must run before the dataset is opened or written. Marking kNaoGravados read-only keeps joined,
// computed and processing-owned columns out of writes to NORVA_FIN.ARQUIVO_RETORNO.
void TF_ArquivoRetornoDetalhe::configurarCdsRetorno() {
    ClientDataset& ds = cdsRetorno;
    ds.definirTabelaAtualizacao("NORVA_FIN.ARQUIVO_RETORNO", {"ID_ARQUIVO_RETORNO"});
    ds.definirSomenteLeitura(kNaoGravados);
    for (const ColunaRetorno& c : kColunas) {
        ds.definirTipo(c.nome, c.tipo);
        if (c.titulo) ds.definirTitulo(c.nome, QString::fromUtf16(c.titulo));
    }
    for (const ColunaRetorno& c : kColunasJuntadas) {
        ds.definirTipo(c.nome, c.tipo);
        if (c.titulo) ds.definirTitulo(c.nome, QString::fromUtf16(c.titulo));
    }

    // Assigns each new line its key and the return it belongs to. It zeroes the flags and amounts,
    // sets CONCILIADO to 'S', sets COMPLEMENTO to an empty text and leaves DATA_OPERACAO null, so
    // a reader only fills what it reads.
    ds.afterInsert = [this](ClientDataset& d) {
        // A reader stages its lines through GravacaoEmGrupos, whose first line starts the import's
        // transaction; a line written outside it would mix with the lines it replaces.
        if (aoIniciarGravacao && !conexao_.emTransacao())
            throw Erro(QStringLiteral("Linha do retorno gravada fora da transação da importação."));
        // Inside a staged group, the id comes from the batch's reservation. With no batch, or when
        // proximoId gives nothing, each row takes one sequence value from the connection.
        const std::optional<double> reservado = lote ? lote->proximoId() : std::nullopt;
        d.setCampo("ID_ARQUIVO_RETORNO",
                   reservado ? *reservado : ProximoSequencial(conexao_, "NORVA_FIN.SQ_ARQUIVO_RETORNO"));
        d.setCampo("SEQUENCIAL_RETORNO", registro.SEQUENCIAL_RETORNO);
        for (const char* c : {"EXECUTA_MOV_BANCARIO", "EXECUTA_RET_INSTRUCAO", "ATUALIZA_NOSSO_NUMERO",
                              "REJEITADO", "PROCESSADO", "VALOR_PAGO", "VALOR_DESPESA", "VALOR_ENCARGOS",
                              "VALOR_ACRESCIMO", "VALOR_DESCONTO", "VALOR_BRUTO", "SELECIONA", "EXCLUIDO"})
            d.setCampo(c, 0);
        d.setCampo("CONCILIADO", "S");
        // Set to an empty text rather than a null value, unlike DATA_OPERACAO just below.
        d.setCampo("COMPLEMENTO", QString(""));
        d.setCampo("DATA_OPERACAO", QVariant());
    };
    // A line whose company reads as 0 takes the return record's company; a company the reader
    // filled in stands.
    ds.beforePost = [this](ClientDataset& d) {
        if (d.inteiro("CODIGO_EMPRESA") == 0) d.setCampo("CODIGO_EMPRESA", registro.CODIGO_EMPRESA);
    };
}

// Closes the dataset first so the new SQL and parameter apply. The SQL is rebuilt from the
// connection's current dialect each time, and only lines of this return's SEQUENCIAL_RETORNO are
// loaded.
void TF_ArquivoRetornoDetalhe::abrirRetorno() {
    cdsRetorno.fechar();
    cdsRetorno.definirSql(sqlRetorno(conexao_.dialeto()));
    cdsRetorno.definirParametro("sequencial_retorno", qlonglong(registro.SEQUENCIAL_RETORNO));
    cdsRetorno.abrir();
}

} // namespace cobranca
