// How each return reader reads its reason field: one row per group of readers that read it alike.
#include "retorno/motivos.h"

namespace cobranca::retorno {

namespace {

struct LeitoresMotivo {
    std::vector<const char16_t*> leitores;
    std::vector<LeituraMotivo> leituras;
};

using enum Corte;
using enum Separador;

const std::vector<LeitoresMotivo>& leitores() {
    static const std::vector<LeitoresMotivo> t = {
        {{u"bradesco", u"athena", u"bocombbm", u"ouribank", u"qi_quata", u"uy3", u"sulinvest", u"vale_cred",
          u"RedFactoring", u"sifra_opiniao"},
         {{.de = 319, .ate = 338, .tabela = u"bradesco"}}},
        {{u"finaxis"}, {{.de = 319, .ate = 338, .tabela = u"finaxis"}}},
        {{u"factoring_na"}, {{.de = 319, .ate = 338, .tabela = u"factoring_na"}}},
        {{u"sicredi"}, {{.de = 319, .ate = 328, .tabela = u"sicredi"}}},
        {{u"itau_jan00", u"ubspactual"}, {{.de = 378, .ate = 385, .tabela = u"itau_jan00"}}},
        {{u"rendimento"}, {{.de = 378, .ate = 385, .tabela = u"rendimento"}}},
        {{u"voiter"}, {{.de = 378, .ate = 385, .tabela = u"voiter"}}},
        {{u"creditpartners"}, {{.de = 378, .ate = 385, .tabela = u"creditpartners"}}},
        {{u"sofisa", u"sofisa_v2"}, {{.de = 378, .ate = 385, .tabela = u"sofisa"}}},
        {{u"unibanco"}, {{.de = 380, .ate = 385, .tabela = u"unibanco"}}},
        {{u"pine"}, {{.de = 302, .ate = 351, .tabela = u"pine"}}},
        // Only the pair 06/01 ("Por saldo") replaces what the other codes gathered.
        {{u"citibank"},
         {{.de = 302, .ate = 321, .tabela = u"citibank", .substitui = {.ocorrencia = 6, .codigo = u"01"}}}},
        {{u"abc_brasil", u"correspondente_autbank"},
         {{.de = 378, .ate = 385, .separador = AntesDoTexto, .tabela = u"abc_brasil"}}},
        {{u"daycoval", u"daycoval_102018"},
         {{.de = 378, .ate = 385, .separador = AntesDoTexto, .tabela = u"daycoval"}}},
        {{u"fibra"}, {{.de = 302, .ate = 321, .separador = Dobrado, .tabela = u"fibra"}}},
        {{u"fibrav3", u"fibrav4"}, {{.de = 378, .ate = 385, .separador = Dobrado, .tabela = u"fibrav3"}}},
        {{u"votorantim"},
         {{.de = 367, .ate = 374, .tabela = u"votorantim.2"},
          {.de = 367, .ate = 374, .largura = 4, .tabela = u"votorantim.4"}}},
        {{u"caixa", u"caixav2"}, {{.corte = SegundoETerceiro, .de = 80, .ate = 82, .tabela = u"caixa"}}},
        {{u"brasil"}, {{.corte = Inteiro, .de = 87, .ate = 88, .tabela = u"brasil"}}},
        {{u"industrial_brasil"},
         {{.corte = Inteiro, .de = 87, .ate = 88, .tabela = u"industrial_brasil+banestes"}}},
        // The occurrence field itself is the code.
        {{u"banestes"}, {{.corte = Inteiro, .de = 109, .ate = 110, .tabela = u"industrial_brasil+banestes"}}},
        {{u"paulista"}, {{.corte = Inteiro, .de = 109, .ate = 110, .tabela = u"paulista"}}},
        {{u"bic"}, {{.corte = Inteiro, .de = 135, .ate = 136, .tabela = u"bic"}}},
        {{u"indusval"}, {{.corte = Inteiro, .de = 334, .ate = 335, .tabela = u"indusval"}}},
        {{u"kobold"}, {{.corte = Inteiro, .de = 302, .ate = 305, .tabela = u"kobold"}}},
        {{u"safra", u"safrav1"}, {{.corte = Inteiro, .de = 105, .ate = 107, .tabela = u"safra"}}},
        // The occurrence is matched as the two characters of 109-110 ("03", "27", "32"), not as a number.
        {{u"trend_bank"},
         {{.corte = Inteiro, .de = 302, .ate = 305, .tabela = u"trend_bank", .ocorrenciaTextoDe = 109}}},
        // The flags are read where the bank puts them, whatever blanks come before the first.
        {{u"banconordeste"},
         {{.corte = BandeirasNaPosicao, .de = 280, .ate = 356, .tabela = u"banconordeste"}}},
        {{u"rural"},
         {{.corte = BandeirasNaPosicao,
           .de = 334,
           .ate = 394,
           .separador = AntesDoTexto,
           .tabela = u"rural"}}},
        // The bank lists its table under the settlement (06), but most of it is why an entry was rejected
        // (01-49: a field the bank refused): a rejected entry (03) reads the same table.
        {{u"hsbc"},
         {{.de = 302,
           .ate = 303,
           .juncao = Juncao::Substitui,
           .tabela = u"hsbc",
           .soNaOcorrencia = 3,
           .limite = 500,
           .ocorrenciaDaTabela = 6},
          {.de = 302,
           .ate = 303,
           .juncao = Juncao::Substitui,
           .tabela = u"hsbc",
           .soNaOcorrencia = 6,
           .limite = 500}}},
        // The bank's codes have no texts: a rejected entry shows a dash per code.
        {{u"prosper"}, {{.de = 378, .ate = 385, .textoFixo = u"-", .soNaOcorrencia = 3}}},
    };
    return t;
}

} // namespace

std::span<const LeituraMotivo> leiturasMotivo(QStringView leitor) {
    for (QStringView prefixo : {u"ex_importa_retorno_cobranca_", u"ex_importa_retorno_"})
        if (leitor.startsWith(prefixo)) {
            leitor = leitor.mid(prefixo.size());
            break;
        }
    for (const LeitoresMotivo& l : leitores())
        for (const char16_t* nome : l.leitores)
            if (leitor == QStringView(nome)) return l.leituras;
    return {};
}

} // namespace cobranca::retorno
