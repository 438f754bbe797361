// Reasons of the Bradesco layout (occurrence, two-character reason), and of the banks and funds that return
// files in it.
#include "retorno/motivos.h"

namespace cobranca::retorno {

namespace {

// Rows of the Bradesco reason table, each written as occurrence, two-character code and text. The
// key is the pair, so one code can mean different things under different occurrences: "08" reads
// "Nosso número inválido" under 3, 27, 30 and 32, while "21" under 2 and 3 differs only in the
// ending of its text. No pair is given twice, which the table's constructor would refuse.
// Occurrences 28 and 35 hold charges and the outcome of attempts rather than refused fields.
std::vector<EntradaMotivo> entradasBradesco() {
    // Built anew on each call and returned by value, so the Finaxis table can edit its own copy
    // while the Bradesco table keeps these texts.
    return {
        {{2}, u"00", u"Ocorrência aceita"},
        {{2}, u"17", u"Data de vencimento anterior a data de emissão"},
        {{2}, u"21", u"Espécie do Título inválido"},
        {{2}, u"24", u"Data da emissão inválida"},
        {{2}, u"38", u"Prazo para protesto inválido"},
        {{2}, u"39", u"Pedido para protesto não permitido para título"},
        {{2}, u"43", u"Prazo para baixa e devolução inválido"},
        {{2}, u"45", u"Nome do Sacado inválido"},
        {{2}, u"46", u"Tipo/num. de inscrição do Sacado inválidos"},
        {{2}, u"47", u"Endereço do Sacado não informado"},
        {{2}, u"48", u"CEP irregular"},
        {{2}, u"50", u"CEP referente a Banco correspondente"},
        {{2}, u"53", u"Nº de inscrição do Sacador/avalista inválidos  (CPF/CGC)"},
        {{2}, u"54", u"Sacador/avalista não informado"},
        {{2}, u"67", u"Débito automático agendado"},
        {{2}, u"68", u"Débito não agendado - erro nos dados de remessa"},
        {{2}, u"69", u"Débito não agendado - Sacado não consta no cadastro de autorizante"},
        {{2}, u"70", u"Débito não agendado - Cedente não autorizado pelo Sacado"},
        {{2}, u"71", u"Débito não agendado - Cedente não participa da modalidade de débito automático"},
        {{2}, u"72", u"Débito não agendado - Código de moeda diferente de R$"},
        {{2}, u"73", u"Débito não agendado -  Data de vencimento inválida"},
        {{2}, u"75", u"Débito não agendado - Tipo do número de inscrição do sacado debitado inválido"},
        {{2}, u"86", u"Seu número do documento inválido"},
        {{3}, u"02", u"Código do registro detalhe inválido"},
        {{3}, u"03", u"Código da ocorrência inválida"},
        {{3}, u"04", u"Código de ocorrência não permitida para a carteira"},
        {{3}, u"05", u"Código de ocorrência não numérico"},
        {{3}, u"07", u"Agência/conta/Digito - |Inválido"},
        {{3}, u"08", u"Nosso número inválido"},
        {{3}, u"09", u"Nosso número duplicado"},
        {{3}, u"10", u"Carteira inválida"},
        {{3}, u"16", u"Data de vencimento inválida"},
        {{3}, u"18", u"Vencimento fora do prazo de operação"},
        {{3}, u"20", u"Valor do Título inválido"},
        {{3}, u"21", u"Espécie do Título inválida"},
        {{3}, u"22", u"Espécie não permitida para a carteira"},
        {{3}, u"24", u"Data de emissão inválida"},
        {{3}, u"38", u"Prazo para protesto inválido"},
        {{3}, u"44", u"Agência Cedente não prevista"},
        {{3}, u"50", u"CEP irregular - Banco Correspondente"},
        {{3}, u"63", u"Entrada para Título já cadastrado"},
        {{3}, u"68", u"Débito não agendado - erro nos dados de remessa"},
        {{3}, u"69", u"Débito não agendado - Sacado não consta no cadastro de autorizante"},
        {{3}, u"70", u"Débito não agendado - Cedente não autorizado pelo Sacado"},
        {{3}, u"71", u"Débito não agendado - Cedente não participa da modalidade de débito automático"},
        {{3}, u"72", u"Débito não agendado - Código de moeda diferente de R$"},
        {{3}, u"73", u"Débito não agendado - Data de vencimento inválida"},
        {{3}, u"74", u"Débito não agendado - Conforme seu pedido, Título não registrado"},
        {{3}, u"75", u"Débito não agendado - Tipo de número de inscrição do debitado inválido"},
        {{9}, u"10", u"Baixa comandada pelo cliente"},
        {{10}, u"00", u"Baixa Comandada"},
        {{10}, u"14", u"Título Protestado"},
        {{10}, u"15", u"Título excluído"},
        {{24}, u"48", u"CEP inválido"},
        {{27}, u"04", u"Código de ocorrência não permitido para a carteira"},
        {{27}, u"07", u"Agência/Conta/dígito inválidos"},
        {{27}, u"08", u"Nosso número inválido"},
        {{27}, u"10", u"Carteira inválida"},
        {{27}, u"15", u"Carteira/Agência/Conta/nosso número inválidos"},
        {{27}, u"40", u"Título com ordem de protesto emitido"},
        {{27}, u"42", u"Código para baixa/devolução via Telebradesco inválido"},
        {{27}, u"60", u"Movimento para Título não cadastrado"},
        {{27}, u"77", u"Transferência para desconto não permitido para a carteira"},
        {{27}, u"85", u"Título com pagamento vinculado"},
        {{28}, u"03", u"Tarifa de sustação"},
        {{28}, u"04", u"Tarifa de protesto"},
        {{28}, u"08", u"Custas de protesto"},
        {{30}, u"01", u"Código do Banco inválido"},
        {{30}, u"04", u"Código de ocorrência não permitido para a carteira"},
        {{30}, u"05", u"Código da ocorrência não numérico"},
        {{30}, u"08", u"Nosso número inválido"},
        {{30}, u"15", u"Característica da cobrança imcopátivel"},
        {{30}, u"16", u"Data de vencimento inválido"},
        {{30}, u"17", u"Data de vencimento anterior a data de emissão"},
        {{30}, u"18", u"Vencimento fora do prazo de operação"},
        {{30}, u"24", u"Data de emissão Inválida"},
        {{30}, u"29", u"Valor do desconto maior/igual ao valor do Título"},
        {{30}, u"30", u"Desconto a conceder não confere"},
        {{30}, u"31", u"Concessão de desconto já existente ( Desconto anterior )"},
        {{30}, u"33", u"Valor do abatimento inválido"},
        {{30}, u"34", u"Valor do abatimento maior/igual ao valor do Título"},
        {{30}, u"38", u"Prazo para protesto inválido"},
        {{30}, u"39", u"Pedido de protesto não permitido para o Título"},
        {{30}, u"40", u"Título com ordem de protesto emitido"},
        {{30}, u"42", u"Código para baixa/devolução inválido"},
        {{30}, u"60", u"Movimento para Título não cadastrado"},
        {{30}, u"85", u"Título com Pagamento Vinculado"},
        {{32}, u"01", u"Código do Banco inválido"},
        {{32}, u"02", u"Código do registro detalhe inválido"},
        {{32}, u"04", u"Código de ocorrência não permitido para a carteira"},
        {{32}, u"05", u"Código de ocorrência não numérico"},
        {{32}, u"07", u"Agência/Conta/dígito inválidos"},
        {{32}, u"08", u"Nosso número inválido"},
        {{32}, u"10", u"Carteira inválida"},
        {{32}, u"15", u"Características da cobrança incompatíveis"},
        {{32}, u"16", u"Data de vencimento inválida"},
        {{32}, u"17", u"Data de vencimento anterior a data de emissão"},
        {{32}, u"18", u"Vencimento fora do prazo de operação"},
        {{32}, u"20", u"Valor do título inválido"},
        {{32}, u"21", u"Espécie do Título inválida"},
        {{32}, u"22", u"Espécie não permitida para a carteira"},
        {{32}, u"24", u"Data de emissão inválida"},
        {{32}, u"28", u"Código de desconto via Telebradesco inválido"},
        {{32}, u"29", u"Valor do desconto maior/igual ao valor do Título"},
        {{32}, u"30", u"Desconto a conceder não confere"},
        {{32}, u"31", u"Concessão de desconto - Já existe desconto anterior"},
        {{32}, u"33", u"Valor do abatimento inválido"},
        {{32}, u"34", u"Valor do abatimento maior/igual ao valor do Título"},
        {{32}, u"36", u"Concessão abatimento - Já existe abatimento anterior"},
        {{32}, u"38", u"Prazo para protesto inválido"},
        {{32}, u"39", u"Pedido de protesto não permitido para o Título"},
        {{32}, u"40", u"Título com ordem de protesto emitido"},
        {{32}, u"41", u"Pedido cancelamento/sustação para Título sem instrução de protesto"},
        {{32}, u"42", u"Código para baixa/devolução inválido"},
        {{32}, u"45", u"Nome do Sacado não informado"},
        {{32}, u"46", u"Tipo/número de inscrição do Sacado inválidos"},
        {{32}, u"47", u"Endereço do Sacado não informado"},
        {{32}, u"48", u"CEP Inválido"},
        {{32}, u"50", u"CEP referente a um Banco correspondente"},
        {{32}, u"53", u"Tipo de inscrição do sacador avalista inválidos"},
        {{32}, u"60", u"Movimento para Título não cadastrado"},
        {{32}, u"85", u"Título com pagamento vinculado"},
        {{32}, u"86", u"Seu número inválido"},
        {{35}, u"81", u"Tentativas esgotadas, baixado"},
        {{35}, u"82", u"Tentativas esgotadas, pendente"},
    };
}

} // namespace

// Callers that hold a table rather than a reading, such as motivosEmPartes and motivoUnico, take
// it from here; an occurrence or code absent from the rows makes texto return null, which
// juntarMotivo treats as a code without text.
const TabelaMotivos& motivosBradesco() {
    // A function-local static: built on the first call, with initialization the language makes
    // thread-safe, and kept until exit, so the returned reference stays valid and every caller
    // shares one table. Example: motivosEmPartes(motivosBradesco(), 3, u"0810") cuts "08" and "10"
    // and gives "Nosso número inválido, Carteira inválida"; with "0899" the unknown "99" still
    // adds ", " after the first text, giving "Nosso número inválido, ", since motivosEmPartes puts
    // the separator before every code.
    static const TabelaMotivos t(entradasBradesco());
    return t;
}

const TabelaMotivos& motivosFinaxis() {
    // The lambda runs at once, inside the static's initialization, so the rows are patched before
    // the table is built and the table never changes afterwards; like the Bradesco table it is
    // built only on the first call.
    static const TabelaMotivos t([] {
        // A copy of the Bradesco rows: editing it leaves the other table's texts alone.
        std::vector<EntradaMotivo> e = entradasBradesco();
        for (EntradaMotivo& m : e) {
            // Only two rows change, (27, "42") and (32, "28"), and only their text, so the keys
            // and the row order stay the Bradesco ones and no repeated key can appear. The
            // occurrence must equal a list of exactly one element, which every row here has; the
            // code is compared as text, exactly.
            if (m.ocorrencias == std::vector<int>{27} && QStringView(m.codigo) == u"42")
                m.texto = u"Código para baixa/devolução via Telefinaxis inválido";
            else if (m.ocorrencias == std::vector<int>{32} && QStringView(m.codigo) == u"28")
                m.texto = u"Código de desconto via TeleFinaxis inválido";
        }
        // Every row comes back, patched or not, so the Finaxis table answers for exactly the pairs
        // the Bradesco table does, with the same texts except the two above.
        return e;
    }());
    // The same lifetime as the Bradesco table: one instance shared by every caller until exit.
    return t;
}

} // namespace cobranca::retorno
