-- A TIPI extract beyond the classifications the items use: fifteen chapters of twenty NCMs each,
-- with the taxation usual for the chapter, some NCMs out of force; the CEST codes with the NCMs
-- they permit; customers with their own PIS/COFINS and IPI suspension; variations by CFOP.

WITH capitulo (cap, nome, unidade, ipi, cst_ipi, tipo, cst_pc, pis, cofins) AS (VALUES
    ('03', 'Peixes e crustáceos, moluscos e outros invertebrados aquáticos', 'KG', 0, '53', 3, '06', 0, 0),
    ('04', 'Leite e laticínios; ovos de aves; mel natural', 'KG', 0, '53', 3, '06', 0, 0),
    ('07', 'Produtos hortícolas, plantas, raízes e tubérculos, comestíveis', 'KG', 0, '53', 3, '06', 0, 0),
    ('08', 'Frutas; cascas de citros e de melões', 'KG', 0, '53', 3, '06', 0, 0),
    ('11', 'Produtos da indústria de moagem; malte; amidos e féculas', 'KG', 0, '52', 2, '01', 1.65, 7.60),
    ('15', 'Gorduras e óleos animais ou vegetais', 'KG', 0, '52', 2, '01', 1.65, 7.60),
    ('17', 'Açúcares e produtos de confeitaria', 'KG', 5, '50', 1, '01', 1.65, 7.60),
    ('19', 'Preparações à base de cereais, farinhas, amidos, féculas ou leite', 'KG', 5, '50', 1, '01', 1.65, 7.60),
    ('20', 'Preparações de produtos hortícolas, de frutas ou de outras partes de plantas', 'KG', 5, '50', 1, '01', 1.65, 7.60),
    ('22', 'Bebidas, líquidos alcoólicos e vinagres', NULL, 20, '50', 1, '04', 0, 0),
    ('30', 'Produtos farmacêuticos', NULL, 0, '51', 1, '04', 0, 0),
    ('33', 'Óleos essenciais e resinoides; produtos de perfumaria ou de toucador', NULL, 22, '50', 1, '01', 1.65, 7.60),
    ('61', 'Vestuário e seus acessórios, de malha', NULL, 0, '50', 1, '01', 1.65, 7.60),
    ('69', 'Produtos cerâmicos', 'KG', 10, '50', 1, '01', 1.65, 7.60),
    ('94', 'Móveis; mobiliário médico-cirúrgico; colchões; aparelhos de iluminação', NULL, 5, '50', 1, '01', 1.65, 7.60)
), item (n, texto) AS (VALUES
    (1, 'inteiros'), (2, 'em pedaços'), (3, 'frescos ou refrigerados'), (4, 'congelados'), (5, 'secos'),
    (6, 'salgados ou em salmoura'), (7, 'defumados'), (8, 'cozidos'), (9, 'em conserva'), (10, 'em pó'),
    (11, 'em embalagens imediatas de conteúdo inferior ou igual a 1 kg'), (12, 'a granel'),
    (13, 'para uso industrial'), (14, 'para venda a retalho'), (15, 'orgânicos'), (16, 'misturados'),
    (17, 'adoçados'), (18, 'aromatizados'), (19, 'concentrados'), (20, 'outros')
), tipi AS (
    SELECT c.*, i.n, i.texto,
           c.cap || lpad(CAST(1 + (i.n - 1) / 5 AS text), 2, '0') || lpad(CAST((i.n - 1) % 5 + 1 AS text), 1, '0')
               || CASE WHEN i.n % 2 = 0 THEN '10' ELSE '90' END || '0' AS ncm
      FROM capitulo c CROSS JOIN item i
)
INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, descricao,
    codigo_situacao_ipi, codigo_tipo_tributacao, aliquota_ipi, codigo_situacao_pis_cofins, aliquota_pis, aliquota_cofins,
    codigo_situacao_pc_fisica, aliquota_pis_fisica, aliquota_cofins_fisica, unidade_tributavel,
    inicio_vigencia, fim_vigencia, codigo_ibge, descricao_ibge, unidade_medida_ibge)
SELECT 1000 + CAST(t.cap AS integer) * 100 + t.n,
       kavro.so_numero(t.ncm),
       substr(t.ncm, 1, 4) || '.' || substr(t.ncm, 5, 2) || '.' || substr(t.ncm, 7, 2),
       t.nome || ' - ' || t.texto,
       t.cst_ipi, t.tipo, CASE WHEN t.tipo = 1 AND t.cst_ipi <> '51' THEN t.ipi ELSE 0 END,
       t.cst_pc, t.pis, t.cofins, t.cst_pc, t.pis, t.cofins, t.unidade,
       DATE '2017-01-01',
       -- every seventh NCM of a chapter went out of force with the 2022 table
       CASE WHEN t.n % 7 = 0 THEN DATE '2021-12-31' END,
       CASE WHEN t.n <= 3 THEN t.cap || lpad(CAST(t.n AS text), 5, '0') END,
       CASE WHEN t.n <= 3 THEN upper(substr(t.nome, 1, 60)) END,
       CASE WHEN t.n <= 3 THEN coalesce(t.unidade, 'UN') END
  FROM tipi t
ON CONFLICT DO NOTHING;
SELECT setval('kavro_fis.sq_classificacao_fiscal', (SELECT max(id_classificacao_fiscal) FROM kavro_fis.classificacao_fiscal));

-- CEST codes (Convênio ICMS 142/18) with the NCMs each permits: the NCM itself, or every NCM it begins.
INSERT INTO kavro_fis.cest (codigo_cest, descricao) VALUES
 ('0100800', 'Parafusos, pinos ou pernos, roscados, de ferro fundido, ferro ou aço, para uso na construção'),
 ('0101200', 'Torneiras, válvulas e dispositivos semelhantes, de uso na construção'),
 ('0101700', 'Correias de transmissão de borracha vulcanizada, de matérias têxteis, de uso automotivo'),
 ('0106500', 'Rolamentos de esferas, de uso automotivo'),
 ('0300100', 'Água mineral, gasosa ou não, ou potável, naturais, inclusive gaseificadas'),
 ('0300700', 'Refrigerantes em garrafa com capacidade igual ou superior a 600 ml'),
 ('0302100', 'Cerveja'),
 ('0600700', 'Óleos lubrificantes'),
 ('1100100', 'Detergentes e preparações para lavagem e limpeza'),
 ('1200600', 'Disjuntores'),
 ('1201000', 'Condutores elétricos para tensão não superior a 1.000 V'),
 ('1300100', 'Medicamentos de referência - positiva'),
 ('1703100', 'Enchidos (embutidos) e produtos semelhantes, de carne, miudezas ou sangue'),
 ('1704300', 'Produtos de confeitaria sem cacau'),
 ('2001400', 'Produtos de perfumaria e de toucador'),
 ('2104000', 'Móveis e suas partes')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.cest_ncm_permitido (codigo_cest, codigo_ncm, ncm_iniciado_por) VALUES
 ('0100800', '7318.15.00', 0),
 ('0101200', '8481.80', 1),
 ('0101700', '4010.3', 1),
 ('0106500', '8482.10.10', 0),
 ('0300100', '2201', 1),
 ('0300700', '2202', 1),
 ('0302100', '2203', 1),
 ('0600700', '2710.19.32', 0),
 ('1100100', '3402.20.00', 0),
 ('1200600', '8536.20.00', 0),
 ('1201000', '8544.49.00', 0),
 ('1300100', '3003', 1),
 ('1300100', '3004', 1),
 ('1703100', '1601.00.00', 0),
 ('1704300', '1704', 1),
 ('2001400', '3303', 1),
 ('2001400', '3304', 1),
 ('2104000', '9401', 1),
 ('2104000', '9403', 1)
ON CONFLICT DO NOTHING;

-- Beverages of chapter 22 carry their CEST.
UPDATE kavro_fis.classificacao_fiscal SET codigo_cest = CASE substr(codigo_ncm, 1, 4)
        WHEN '2201' THEN '0300100' WHEN '2202' THEN '0300700' ELSE '0302100' END
 WHERE id_classificacao_fiscal BETWEEN 3201 AND 3215 AND codigo_cest IS NULL;

INSERT INTO kavro_fin.cliente (codigo_cliente, razao_social, cgc, comporta_venda, venda_bloqueada) VALUES
 (1101, 'INDUSTRIA DE EMBUTIDOS SERRANA LTDA', '44.555.666/0001-18', 1, 0),
 (1102, 'COOPERATIVA AGROINDUSTRIAL DO VALE', '55.666.777/0001-27', 1, 0),
 (1103, 'EXPORTADORA ATLANTICO SA', '66.777.888/0001-36', 1, 0),
 (1104, 'ZONA FRANCA DISTRIBUIDORA LTDA', '77.888.999/0001-45', 1, 0)
ON CONFLICT DO NOTHING;

-- The sausages: IPI by CFOP for exports and transfers, PIS/COFINS by CFOP and per customer.
INSERT INTO kavro_fis.classificacao_fiscal_cfop (id_classificacao_fiscal, codigo_natureza_operacao,
    tipo_tributacao_ipi, aliquota_ipi, observacao, codigo_situacao_ipi) VALUES
 (10, 7.101, 2, 0, 'Exportação: imunidade de IPI (CF, art. 153, § 3º, III).', '52'),
 (10, 5.152, 3, 0, 'Transferência entre estabelecimentos: IPI suspenso.', '99')
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.classificacao_fiscal_pc (id_classificacao_fiscal, codigo_natureza_operacao,
    codigo_situacao_pis_cofins, aliquota_pis, aliquota_cofins, id_natureza_receita_pis_cofins) VALUES
 (10, 7.101, '08', 0, 0, 4)
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.classificacao_fiscal_pc_fisica (id_classificacao_fiscal, codigo_natureza_operacao,
    codigo_situacao_pis_cofins, aliquota_pis, aliquota_cofins) VALUES
 (10, 5.102, '01', 1.65, 7.60)
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.classificacao_fiscal_cliente (id_classificacao_fiscal, codigo_cliente,
    codigo_situacao_pis_cofins, aliquota_pis, aliquota_cofins, id_natureza_receita_pis_cofins) VALUES
 (10, 1103, '08', 0, 0, 4)
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.classificacao_fis_sem_ipi (codigo_cliente, id_classificacao_fiscal) VALUES
 (1104, 10), (1104, 17)
ON CONFLICT DO NOTHING;
