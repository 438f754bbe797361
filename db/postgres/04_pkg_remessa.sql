-- PKG_REMESSA: the banks' nosso número as each bank prints it, check digit included (the same rules as
-- db/nosso_numero.cpp). A null or blank number gives null.

CREATE FUNCTION norva_fin_pkg_remessa.digitos(p_texto TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(COALESCE(p_texto, ''), '[^0-9]', '', 'g')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.zeros(p_digitos TEXT, p_largura INTEGER) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN length(p_digitos) >= p_largura THEN p_digitos ELSE lpad(p_digitos, p_largura, '0') END
$$;

-- Weights 2, 3, … p_peso_maximo from the right, starting again at 2.
CREATE FUNCTION norva_fin_pkg_remessa.soma_modulo11(p_digitos TEXT, p_peso_maximo INTEGER) RETURNS INTEGER
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_soma INTEGER := 0;
    v_peso INTEGER := 2;
BEGIN
    FOR i IN REVERSE length(p_digitos)..1 LOOP
        v_soma := v_soma + substr(p_digitos, i, 1)::INTEGER * v_peso;
        v_peso := CASE WHEN v_peso = p_peso_maximo THEN 2 ELSE v_peso + 1 END;
    END LOOP;
    RETURN v_soma;
END;
$$;

-- How a bank turns the remainder into its digit: 'ONZE' 11 - r (10 and 11 give 0); 'X' 10 gives X;
-- 'P' r = 1 gives P; 'SAFRA' r = 0 gives 1 and r = 1 gives 0.
CREATE FUNCTION norva_fin_pkg_remessa.digito_modulo11(p_digitos TEXT, p_peso_maximo INTEGER, p_regra TEXT)
RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_resto INTEGER := norva_fin_pkg_remessa.soma_modulo11(p_digitos, p_peso_maximo) % 11;
    v_dv INTEGER := 11 - v_resto;
BEGIN
    IF p_regra = 'X' THEN
        RETURN CASE WHEN v_dv = 10 THEN 'X' WHEN v_dv = 11 THEN '0' ELSE v_dv::TEXT END;
    ELSIF p_regra = 'P' THEN
        RETURN CASE WHEN v_resto = 1 THEN 'P' WHEN v_resto = 0 THEN '0' ELSE v_dv::TEXT END;
    ELSIF p_regra = 'SAFRA' THEN
        RETURN CASE WHEN v_resto = 0 THEN '1' WHEN v_resto = 1 THEN '0' ELSE v_dv::TEXT END;
    END IF;
    RETURN CASE WHEN v_dv >= 10 THEN '0' ELSE v_dv::TEXT END;
END;
$$;

-- The number padded, followed by the digit of a prefix and the number together.
CREATE FUNCTION norva_fin_pkg_remessa.prefixado(p_prefixo TEXT, p_numero TEXT, p_largura INTEGER,
                                                p_peso_maximo INTEGER, p_regra TEXT) RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_n TEXT;
BEGIN
    IF trim(COALESCE(p_numero, '')) = '' THEN
        RETURN NULL;
    END IF;
    v_n := norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_numero), p_largura);
    RETURN v_n || norva_fin_pkg_remessa.digito_modulo11(p_prefixo || v_n, p_peso_maximo, p_regra);
END;
$$;

-- The number alone, padded, followed by its digit.
CREATE FUNCTION norva_fin_pkg_remessa.simples(p_numero TEXT, p_largura INTEGER, p_peso_maximo INTEGER,
                                              p_regra TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.prefixado('', p_numero, p_largura, p_peso_maximo, p_regra)
$$;

-- Carteira (2) and number (11), modulo 11 base 7; the digit follows the number alone.
CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_bradesco(p_carteira TEXT, p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.prefixado(
        norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_carteira), 2), p_numero, 11, 7, 'P')
$$;

-- Agreements of up to 6 digits: 11 digits and a digit; of 7 or more: 17 digits, no digit.
CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_brasil(p_numero TEXT, p_tamanho_convenio NUMERIC)
RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF trim(COALESCE(p_numero, '')) = '' THEN
        RETURN NULL;
    END IF;
    IF COALESCE(p_tamanho_convenio, 0) >= 7 THEN
        RETURN norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_numero), 17);
    END IF;
    RETURN norva_fin_pkg_remessa.simples(p_numero, 11, 9, 'X');
END;
$$;

-- Modality (2) and number (15); a number with its 17 digits keeps its own modality. With the outside
-- boleto component the stored number is already in print form.
CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_banco_cef(p_carteira TEXT, p_numero TEXT,
                                                              p_utiliza_cobrebemx NUMERIC) RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_d TEXT;
    v_base TEXT;
BEGIN
    IF trim(COALESCE(p_numero, '')) = '' THEN
        RETURN NULL;
    END IF;
    v_d := norva_fin_pkg_remessa.digitos(p_numero);
    IF p_utiliza_cobrebemx = 1 THEN
        RETURN v_d;
    END IF;
    IF length(v_d) >= 17 THEN
        v_base := right(v_d, 17);
    ELSE
        v_base := norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_carteira), 2)
                  || norva_fin_pkg_remessa.zeros(v_d, 15);
    END IF;
    RETURN v_base || norva_fin_pkg_remessa.digito_modulo11(v_base, 9, 'ONZE');
END;
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_bicbanco(p_agencia TEXT, p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.prefixado(
        norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_agencia), 4), p_numero, 10, 9, 'ONZE')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_bicbanco(p_agencia NUMERIC, p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.numero_titulo_bicbanco(p_agencia::TEXT, p_numero)
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_hsbc(p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.simples(p_numero, 10, 7, 'ONZE')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_unibanco(p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.simples(p_numero, 10, 9, 'ONZE')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_safra(p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.simples(p_numero, 8, 9, 'SAFRA')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_rural(p_identificacao TEXT, p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.prefixado(norva_fin_pkg_remessa.digitos(p_identificacao), p_numero, 7, 9, 'ONZE')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_citibank(p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.simples(p_numero, 11, 9, 'ONZE')
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_santander(p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.simples(p_numero, 7, 9, 'ONZE')
$$;

-- Year (2), byte (1) and sequence (5); the digit covers cooperative (4), post (2) and beneficiary (5).
CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_sicredi(p_agencia TEXT, p_posto TEXT, p_cedente TEXT,
                                                            p_numero TEXT) RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_n TEXT;
BEGIN
    IF trim(COALESCE(p_numero, '')) = '' THEN
        RETURN NULL;
    END IF;
    v_n := norva_fin_pkg_remessa.digitos(p_numero);
    v_n := CASE WHEN length(v_n) > 8 THEN right(v_n, 8) ELSE norva_fin_pkg_remessa.zeros(v_n, 8) END;
    RETURN v_n || norva_fin_pkg_remessa.digito_modulo11(
        right(norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_agencia), 4), 4)
        || right(norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_posto), 2), 2)
        || right(norva_fin_pkg_remessa.zeros(norva_fin_pkg_remessa.digitos(p_cedente), 5), 5)
        || v_n, 9, 'ONZE');
END;
$$;

CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_sicredi(p_agencia NUMERIC, p_posto TEXT, p_cedente TEXT,
                                                            p_numero TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT norva_fin_pkg_remessa.numero_titulo_sicredi(p_agencia::TEXT, p_posto, p_cedente, p_numero)
$$;

-- Only the check digit: Itaú's modulo 10 (weights 2, 1 from the right, digits of the products added).
CREATE FUNCTION norva_fin_pkg_remessa.numero_titulo_kobold(p_numero TEXT) RETURNS TEXT
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    v_d TEXT := norva_fin_pkg_remessa.digitos(p_numero);
    v_soma INTEGER := 0;
    v_peso INTEGER := 2;
    v_p INTEGER;
BEGIN
    IF trim(COALESCE(p_numero, '')) = '' THEN
        RETURN NULL;
    END IF;
    FOR i IN REVERSE length(v_d)..1 LOOP
        v_p := substr(v_d, i, 1)::INTEGER * v_peso;
        v_soma := v_soma + v_p / 10 + v_p % 10;
        v_peso := CASE WHEN v_peso = 2 THEN 1 ELSE 2 END;
    END LOOP;
    RETURN ((10 - v_soma % 10) % 10)::TEXT;
END;
$$;
