-- Demo installation: the registries items point to (units, identifications, packagings,
-- conservation types, fiscal tables and NCMs, ICMS groups, lines, warehouses and addresses).

INSERT INTO kavro_mat.unidade_medida (codigo_unidade_medida, descricao, fator, unidade_medida_cte) VALUES
 ('UN', 'UNIDADE', 'I', '03'),
 ('KG', 'QUILOGRAMA', 'D', '01'),
 ('CX', 'CAIXA', 'I', NULL),
 ('LT', 'LITRO', 'D', '04'),
 ('MT', 'METRO', 'D', NULL),
 ('PC', 'PECA', 'I', NULL),
 ('SC', 'SACA 60 KG', 'I', NULL),
 ('TON', 'TONELADA', 'D', '02'),
 ('M3', 'METRO CUBICO', 'D', '00'),
 ('PR', 'PAR', 'I', NULL),
 ('RL', 'ROLO', 'I', NULL),
 ('GL', 'GALAO', 'I', NULL),
 ('H', 'HORA', 'D', NULL)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.identificacao (codigo_identificacao, descricao, compra, confirma, gera_solicitacao_automatica) VALUES
 (1, 'ESTOCAVEL', 1, 0, 1),
 (2, 'COMPRA SOB DEMANDA', 1, 1, 0),
 (3, 'PRODUCAO PROPRIA', 0, 0, 0),
 (4, 'SERVICO CONTRATADO', 1, 1, 0),
 (5, 'PATRIMONIO / IMOBILIZADO', 1, 1, 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica, tipo) VALUES
 (1, 'CAIXA PAPELAO 20 KG CONGELADOS', 0.850, 1, 0.045, 'GRANDE'),
 (2, 'CAIXA PAPELAO 10 KG RESFRIADOS', 0.520, 1, 0.030, 'PEQUENO'),
 (3, 'SACO VACUO INDIVIDUAL', 0.015, 0, 0, 'PEQUENO'),
 (4, 'BANDEJA ISOPOR COM FILME', 0.025, 1, 0.005, 'PEQUENO'),
 (5, 'SACARIA RAFIA 60 KG', 0.120, 0, 0, 'GRANDE'),
 (6, 'PALETE PBR MADEIRA', 25.000, 0, 0, 'PALETE')
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_embalagem', (SELECT max(id_embalagem) FROM kavro_ven.embalagem));

INSERT INTO kavro_ven.tipo_conservacao (id_tipo_conservacao, descricao) VALUES
 (1, 'RESFRIADO'), (2, 'CONGELADO'), (3, 'AMBIENTE')
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_id_tipo_conservacao', (SELECT max(id_tipo_conservacao) FROM kavro_ven.tipo_conservacao));

INSERT INTO kavro_mat.tipo_embalagem (codigo_tipo_embalagem, descricao) VALUES
 (1, 'CAIXA DE PAPELAO'), (2, 'SACARIA'), (3, 'GRANEL')
ON CONFLICT DO NOTHING;
INSERT INTO kavro_mat.embalagem (codigo_embalagem, descricao) VALUES
 (1, 'SACO 60 KG'), (2, 'BIG BAG 1000 KG'), (3, 'GRANEL')
ON CONFLICT DO NOTHING;

-- Fiscal tables.
INSERT INTO kavro_fis.situacao_tributaria_ipi (codigo_situacao_ipi, descricao, codigo_tipo_tributacao, tributado_aliquota_zero) VALUES
 ('00', 'Entrada com recuperação de crédito', NULL, 0),
 ('49', 'Outras entradas', NULL, 0),
 ('50', 'Saída tributada', 1, 0),
 ('51', 'Saída tributável com alíquota zero', 1, 1),
 ('52', 'Saída isenta', 2, 0),
 ('53', 'Saída não tributada', 3, 0),
 ('99', 'Outras saídas', 3, 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.situacao_tributaria_pis_cofins (codigo_situacao_pis_cofins, descricao, codigo_tipo_tributacao, tributado_aliquota_zero, operacao) VALUES
 ('01', 'Operação Tributável com Alíquota Básica', 1, 0, 'S'),
 ('04', 'Operação Tributável Monofásica - Revenda a Alíquota Zero', 1, 1, 'S'),
 ('06', 'Operação Tributável a Alíquota Zero', 1, 1, 'S'),
 ('07', 'Operação Isenta da Contribuição', 2, 0, 'S'),
 ('08', 'Operação sem Incidência da Contribuição', 3, 0, 'S'),
 ('09', 'Operação com Suspensão da Contribuição', 3, 0, 'S'),
 ('49', 'Outras Operações de Saída', 3, 0, 'S'),
 ('50', 'Operação com Direito a Crédito - Receita Tributada no Mercado Interno', 1, 0, 'E'),
 ('70', 'Operação de Aquisição sem Direito a Crédito', 3, 0, 'E'),
 ('98', 'Outras Operações de Entrada', 3, 0, 'E')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.natureza_receita_pis_cofins (id_natureza_receita_pis_cofins, codigo_natureza_receita, descricao, codigo_situacao_pis_cofins) VALUES
 (1, '118', 'Carnes bovina, suína, ovina, caprina e de aves e miudezas comestíveis (Lei 12.839/2013)', '06'),
 (2, '105', 'Produtos hortícolas e frutas, ovos', '06'),
 (3, '121', 'Soja e milho destinados à alimentação (suspensão)', '09'),
 (4, '201', 'Receita de exportação de mercadorias', '08')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.natureza_receita_pis_cofins', 'id_natureza_receita_pis_cofins'),
              (SELECT max(id_natureza_receita_pis_cofins) FROM kavro_fis.natureza_receita_pis_cofins));

INSERT INTO kavro_fis.observacao_pis_cofins (id_observacao_pis_cofins, observacao) VALUES
 (1, 'Alíquota zero de PIS/COFINS conforme art. 1º, XIX e XX, da Lei 10.925/2004, com redação da Lei 12.839/2013.'),
 (2, 'Suspensão de PIS/COFINS conforme art. 9º da Lei 10.925/2004.')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.observacao_pis_cofins', 'id_observacao_pis_cofins'),
              (SELECT max(id_observacao_pis_cofins) FROM kavro_fis.observacao_pis_cofins));

INSERT INTO kavro_fis.tipo_item_efd (id_tipo_item_efd, codigo_tipo_efd, descricao) VALUES
 (1, '00', 'Mercadoria para Revenda'),
 (2, '01', 'Matéria-prima'),
 (3, '02', 'Embalagem'),
 (4, '03', 'Produto em Processo'),
 (5, '04', 'Produto Acabado'),
 (6, '05', 'Subproduto'),
 (7, '06', 'Produto Intermediário'),
 (8, '07', 'Material de Uso e Consumo'),
 (9, '08', 'Ativo Imobilizado'),
 (10, '09', 'Serviços'),
 (11, '10', 'Outros insumos'),
 (12, '99', 'Outras')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.tipo_item_efd', 'id_tipo_item_efd'), 12);

INSERT INTO kavro_fis.genero_item (id_genero_item, codigo_genero, descricao) VALUES
 (1, '00', 'Serviço'),
 (2, '01', 'Animais vivos'),
 (3, '02', 'Carnes e miudezas, comestíveis'),
 (4, '09', 'Café, chá, mate e especiarias'),
 (5, '10', 'Cereais'),
 (6, '12', 'Sementes e frutos oleaginosos; grãos, sementes e frutos diversos; plantas industriais ou medicinais; palha e forragem'),
 (7, '16', 'Preparações de carne, de peixes ou de crustáceos, de moluscos ou de outros invertebrados aquáticos'),
 (8, '25', 'Sal; enxofre; terras e pedras; gesso, cal e cimento'),
 (9, '28', 'Produtos químicos inorgânicos; compostos inorgânicos ou orgânicos de metais preciosos'),
 (10, '34', 'Sabões, agentes orgânicos de superfície, preparações para lavagem'),
 (11, '38', 'Produtos diversos das indústrias químicas'),
 (12, '39', 'Plásticos e suas obras'),
 (13, '40', 'Borracha e suas obras'),
 (14, '48', 'Papel e cartão; obras de pasta de celulose, de papel ou de cartão'),
 (15, '62', 'Vestuário e seus acessórios, exceto de malha'),
 (16, '64', 'Calçados, polainas e artefatos semelhantes, e suas partes'),
 (17, '73', 'Obras de ferro fundido, ferro ou aço'),
 (18, '84', 'Reatores nucleares, caldeiras, máquinas, aparelhos e instrumentos mecânicos, e suas partes'),
 (19, '85', 'Máquinas, aparelhos e materiais elétricos, e suas partes'),
 (20, '90', 'Instrumentos e aparelhos de óptica, fotografia ou cinematografia, medida, controle ou de precisão'),
 (21, '96', 'Obras diversas')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.genero_item', 'id_genero_item'), 21);

INSERT INTO kavro_fis.classificacao_item_nfe (id_classificacao_item_nfe, codigo_classificacao, descricao) VALUES
 (1, '1', 'Mercadoria para revenda'),
 (2, '2', 'Matéria-prima e insumo de produção'),
 (3, '3', 'Material de uso e consumo'),
 (4, '4', 'Ativo imobilizado'),
 (5, '5', 'Serviço')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.classificacao_item_nfe', 'id_classificacao_item_nfe'), 5);

INSERT INTO kavro_fis.classificacao_pis_cofins (id_classif_pis_cofins, codigo_pis_cofins, descricao) VALUES
 (1, '01', 'PIS tributado à alíquota básica (1,65%)'),
 (2, '06', 'PIS alíquota zero'),
 (3, '09', 'PIS com suspensão')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.classificacao_pis_cofins', 'id_classif_pis_cofins'), 3);
INSERT INTO kavro_fis.classificacao_cofins (id_classificacao_cofins, codigo, descricao) VALUES
 (1, '01', 'COFINS tributada à alíquota básica (7,6%)'),
 (2, '06', 'COFINS alíquota zero'),
 (3, '09', 'COFINS com suspensão')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.classificacao_cofins', 'id_classificacao_cofins'), 3);

-- NCMs (classification code = the NCM without points for goods; services use chapter 00).
INSERT INTO kavro_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_classificacao, codigo_ncm, descricao,
    codigo_situacao_ipi, codigo_tipo_tributacao, aliquota_ipi, codigo_situacao_pis_cofins, aliquota_pis, aliquota_cofins,
    id_natureza_receita_pis_cofins, id_observacao_pis_cofins, codigo_situacao_pc_fisica, aliquota_pis_fisica,
    aliquota_cofins_fisica, inicio_vigencia, fim_vigencia, codigo_cest, unidade_tributavel) VALUES
 (1, '01022990', '0102.29.90', 'Animais vivos da espécie bovina - outros bovinos domésticos', '53', 3, 0, '09', 0, 0, 3, 2, '09', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (2, '01039200', '0103.92.00', 'Animais vivos da espécie suína, de peso igual ou superior a 50 kg', '53', 3, 0, '09', 0, 0, 3, 2, '09', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (3, '02013000', '0201.30.00', 'Carnes de animais da espécie bovina, frescas ou refrigeradas - desossadas', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (4, '02023000', '0202.30.00', 'Carnes de animais da espécie bovina, congeladas - desossadas', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (5, '02062100', '0206.21.00', 'Miudezas comestíveis de bovinos, congeladas - línguas', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (6, '02062200', '0206.22.00', 'Miudezas comestíveis de bovinos, congeladas - fígados', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (7, '02062990', '0206.29.90', 'Miudezas comestíveis de bovinos, congeladas - outras', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (8, '02031900', '0203.19.00', 'Carnes de suíno, frescas ou refrigeradas - outras', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (9, '02032900', '0203.29.00', 'Carnes de suíno, congeladas - outras', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (10, '16010000', '1601.00.00', 'Enchidos e produtos semelhantes, de carne, de miudezas ou de sangue', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '1703100', 'KG'),
 (11, '02101200', '0210.12.00', 'Barrigas e peitos (entremeados) de suíno, salgados, secos ou defumados', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (12, '12019000', '1201.90.00', 'Soja, mesmo triturada - exceto para semeadura', '53', 3, 0, '09', 0, 0, 3, 2, '09', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (13, '10059010', '1005.90.10', 'Milho em grão, exceto para semeadura', '53', 3, 0, '09', 0, 0, 3, 2, '09', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (14, '10019900', '1001.99.00', 'Trigo e mistura de trigo com centeio - outros', '53', 3, 0, '06', 0, 0, NULL, NULL, '06', 0, 0, '2012-01-01', NULL, NULL, 'KG'),
 (15, '25010020', '2501.00.20', 'Sal de mesa', '51', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (16, '09041200', '0904.12.00', 'Pimenta do gênero Piper - triturada ou em pó', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (17, '39232190', '3923.21.90', 'Sacos de polímeros de etileno - outros', '50', 1, 9.75, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (18, '48191000', '4819.10.00', 'Caixas de papel ou cartão, ondulados (canelados)', '50', 1, 9.75, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (19, '39201099', '3920.10.99', 'Chapas, folhas e películas de polímeros de etileno - outras', '50', 1, 9.75, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (20, '48211000', '4821.10.00', 'Etiquetas de papel ou cartão, impressas', '50', 1, 9.75, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (21, '39239000', '3923.90.00', 'Artigos de transporte ou de embalagem, de plástico - outros', '50', 1, 9.75, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (22, '34022000', '3402.20.00', 'Preparações para lavagem e preparações para limpeza, acondicionadas para venda a retalho', '50', 1, 3.25, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '1100100', NULL),
 (23, '28289011', '2828.90.11', 'Hipoclorito de sódio', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (24, '96031000', '9603.10.00', 'Vassouras e escovas de ramos ou outras matérias vegetais', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (25, '40151900', '4015.19.00', 'Luvas, mitenes e semelhantes, de borracha vulcanizada não endurecida - outras', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'PARES'),
 (26, '64019200', '6401.92.00', 'Calçados impermeáveis de plástico, cobrindo o tornozelo', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'PARES'),
 (27, '84821010', '8482.10.10', 'Rolamentos de esferas, de carga radial', '50', 1, 5.20, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '0106500', NULL),
 (28, '40103200', '4010.32.00', 'Correias de transmissão sem fim, de seção trapezoidal, não estriadas', '50', 1, 3.25, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '0101700', NULL),
 (29, '85362000', '8536.20.00', 'Disjuntores para tensão não superior a 1.000 V', '50', 1, 5.20, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '1200600', NULL),
 (30, '73181500', '7318.15.00', 'Parafusos e pinos ou pernos, roscados, de ferro fundido, ferro ou aço - outros', '50', 1, 5.20, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '0100800', 'KG'),
 (31, '38276400', '3827.64.00', 'Misturas contendo HFC (R404A) - fluido refrigerante', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2022-04-01', NULL, NULL, 'KG'),
 (32, '28141000', '2814.10.00', 'Amoníaco anidro', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (33, '84818099', '8481.80.99', 'Torneiras, válvulas e dispositivos semelhantes - outros', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '0101200', NULL),
 (34, '62014000', '6201.40.00', 'Anoraques, blusões e semelhantes, de fibras sintéticas ou artificiais', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (35, '90049090', '9004.90.90', 'Óculos para proteção e artigos semelhantes - outros', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (36, '39262000', '3926.20.00', 'Vestuário e seus acessórios de plástico (aventais, mangotes)', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (39, '21069090', '2106.90.90', 'Preparações alimentícias não especificadas nem compreendidas noutras posições - outras', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (40, '28341000', '2834.10.00', 'Nitritos', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (41, '05040090', '0504.00.90', 'Tripas, bexigas e estômagos de animais, inteiros ou em pedaços - outros', '53', 3, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (42, '39171010', '3917.10.10', 'Tripas artificiais de proteínas endurecidas', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, 'KG'),
 (43, '44152000', '4415.20.00', 'Paletes simples, paletes-caixas e outros estrados para carga, de madeira', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, NULL, NULL),
 (44, '85444900', '8544.49.00', 'Condutores elétricos para tensão não superior a 1.000 V - outros', '50', 1, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, '2012-01-01', NULL, '1201000', 'KG'),
 (45, '27101932', '2710.19.32', 'Óleos lubrificantes sem aditivos', '50', 1, 0, '04', 0, 0, NULL, NULL, '04', 0, 0, '2012-01-01', NULL, '0600700', 'KG'),
 (37, '00', '00', 'Serviços (não se aplica NCM)', '99', 3, 0, '01', 1.65, 7.60, NULL, NULL, '01', 1.65, 7.60, NULL, NULL, NULL, NULL),
 -- An NCM that went out of force: materials that still carry it are refused on save.
 (38, '02023001', '0202.30.01', 'Carnes bovinas desossadas congeladas - código extinto', '53', 3, 0, '06', 0, 0, 1, 1, '06', 0, 0, '2012-01-01', '2021-12-31', NULL, 'KG')
ON CONFLICT DO NOTHING;
SELECT setval('kavro_fis.sq_classificacao_fiscal', (SELECT max(id_classificacao_fiscal) FROM kavro_fis.classificacao_fiscal));

-- States, destinations and operation natures.
INSERT INTO kavro_mat.estado (uf, nome) VALUES
 ('AC', 'ACRE'), ('AL', 'ALAGOAS'), ('AP', 'AMAPA'), ('AM', 'AMAZONAS'), ('BA', 'BAHIA'), ('CE', 'CEARA'),
 ('DF', 'DISTRITO FEDERAL'), ('ES', 'ESPIRITO SANTO'), ('GO', 'GOIAS'), ('MA', 'MARANHAO'), ('MT', 'MATO GROSSO'),
 ('MS', 'MATO GROSSO DO SUL'), ('MG', 'MINAS GERAIS'), ('PA', 'PARA'), ('PB', 'PARAIBA'), ('PR', 'PARANA'),
 ('PE', 'PERNAMBUCO'), ('PI', 'PIAUI'), ('RJ', 'RIO DE JANEIRO'), ('RN', 'RIO GRANDE DO NORTE'),
 ('RS', 'RIO GRANDE DO SUL'), ('RO', 'RONDONIA'), ('RR', 'RORAIMA'), ('SC', 'SANTA CATARINA'), ('SP', 'SAO PAULO'),
 ('SE', 'SERGIPE'), ('TO', 'TOCANTINS'), ('EX', 'EXTERIOR')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.regiao_uf (codigo_regiao_uf, descricao)
SELECT uf, nome FROM kavro_mat.estado
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fis.regiao_uf (codigo_regiao_uf, descricao) VALUES ('DE', 'DENTRO DO ESTADO')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.natureza_operacao (codigo_natureza_operacao, nome, operacao, tipo_natureza) VALUES
 (1.101, 'Compra para industrialização', 'E', 'DE'),
 (1.556, 'Compra de material para uso ou consumo', 'E', 'DE'),
 (2.101, 'Compra para industrialização (fora do estado)', 'E', 'FE'),
 (5.101, 'Venda de produção do estabelecimento', 'S', 'DE'),
 (5.102, 'Venda de mercadoria adquirida ou recebida de terceiros', 'S', 'DE'),
 (5.152, 'Transferência de mercadoria adquirida ou recebida de terceiros', 'S', 'DE'),
 (5.557, 'Transferência de material de uso ou consumo', 'S', 'DE'),
 (6.101, 'Venda de produção do estabelecimento (fora do estado)', 'S', 'FE'),
 (7.101, 'Venda de produção do estabelecimento (exportação)', 'S', 'EX')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.grupo_icms (sequencial_grupo_icms, codigo_grupo_icms, descricao) VALUES
 (1, 10, 'CARNES IN NATURA - SAIDAS'),
 (2, 20, 'EMBUTIDOS E INDUSTRIALIZADOS'),
 (3, 30, 'MATERIAIS DE USO E CONSUMO - TRANSFERENCIAS'),
 (4, 40, 'GRAOS - DIFERIMENTO'),
 (5, 50, 'SERVICOS')
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_grupo_icms', (SELECT max(sequencial_grupo_icms) FROM kavro_ven.grupo_icms));

-- Accounting histories, commitments and cost objects.
INSERT INTO kavro_fis.historico (id_historico, codigo_historico, descricao, tipo) VALUES
 (1, 101, 'VLR REF. CONSUMO DE MATERIAIS', 'D'),
 (2, 102, 'VLR REF. ENTRADA DE MERCADORIAS', 'C'),
 (3, 103, 'VLR REF. TRANSFERENCIA ENTRE ALMOXARIFADOS', 'D')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_fis.historico', 'id_historico'), 3);

INSERT INTO kavro_ger.empenho (codigo_empenho, descricao, tipo_empenho_financeiro, ativo) VALUES
 (101, 'MATERIAIS DE USO E CONSUMO', 1, 1),
 (102, 'MANUTENCAO INDUSTRIAL', 1, 1),
 (103, 'EMBALAGENS E ROTULAGEM', 1, 1),
 (104, 'HIGIENIZACAO E LIMPEZA', 1, 1),
 (105, 'EQUIPAMENTOS DE PROTECAO INDIVIDUAL', 1, 1),
 (199, 'EMPENHO ENCERRADO 2019', 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
 (10, 'ABATE', 1), (20, 'DESOSSA', 1), (30, 'INDUSTRIALIZADOS', 1), (40, 'EXPEDICAO', 1),
 (50, 'MANUTENCAO', 1), (60, 'ADMINISTRATIVO', 1), (70, 'RECEBIMENTO DE GRAOS', 1)
ON CONFLICT DO NOTHING;

-- Lines and sizes.
INSERT INTO kavro_ven.linha (sequencial_linha, codigo_linha, sigla, descricao, permite_desconto, ordem_expedicao,
    forma_apuracao_cota, codigo_unidade_quantidade, codigo_unidade_peso, local_embarque, habilita_peps,
    dias_alerta_peps, dias_bloqueio_peps, origem, produto_exportacao) VALUES
 (1, '01', 'BOV', 'BOVINOS DESOSSA', 1, '01', 'P', 'CX', 'KG', 1, 2, 15, 5, 'P', 1),
 (2, '02', 'MIU', 'MIUDOS BOVINOS', 1, '02', 'P', 'CX', 'KG', 1, 2, 20, 7, 'M', 1),
 (3, '03', 'SUI', 'SUINOS IN NATURA', 1, '03', 'P', 'CX', 'KG', 1, 1, 10, 3, 'P', 0),
 (4, '04', 'EMB', 'EMBUTIDOS', 1, '04', 'Q', 'CX', 'KG', 1, 2, 30, 10, 'E', 0),
 (5, '05', 'GRA', 'GRAOS', 0, '05', 'P', 'SC', 'KG', 1, 0, NULL, NULL, 'I', 1),
 (6, '06', 'DIV', 'DIVERSOS / FATURAMENTO DE MATERIAIS', 0, '06', 'Q', 'UN', 'KG', 1, 0, NULL, NULL, 'I', 0)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_linha', (SELECT max(sequencial_linha) FROM kavro_ven.linha));

INSERT INTO kavro_ven.tamanho (id_tamanho, codigo_tamanho, sigla, descricao) VALUES
 (1, 1, 'P', 'PEQUENO'), (2, 2, 'M', 'MEDIO'), (3, 3, 'G', 'GRANDE'), (4, 4, 'GG', 'EXTRA GRANDE')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_ven.tamanho', 'id_tamanho'), 4);

-- Return types, separation groups and service activity codes.
INSERT INTO kavro_mat.tipo_devolucao (id_tipo_devolucao, codigo_empresa, codigo_tipo_devolucao, descricao) VALUES
 (1, 1, 1, 'DEVOLUCAO AO FORNECEDOR'),
 (2, 1, 2, 'DEVOLUCAO POR AVARIA'),
 (3, 1, 3, 'RETORNO AO ESTOQUE'),
 (4, 2, 1, 'DEVOLUCAO AO FORNECEDOR')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_mat.tipo_devolucao', 'id_tipo_devolucao'), 4);

INSERT INTO kavro_ven.grupo_picking (id_grupo_picking, descricao) VALUES
 (1, 'SEPARACAO RESFRIADOS'), (2, 'SEPARACAO CONGELADOS'), (3, 'SEPARACAO EMBUTIDOS')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_ven.grupo_picking', 'id_grupo_picking'), 3);

INSERT INTO kavro_mat.codigo_atividade (id_codigo_atividade, codigo_atividade, descricao) VALUES
 (1, '14.01', 'Lubrificação, limpeza, lustração, revisão, carga e recarga, conserto, restauração, blindagem, manutenção e conservação de máquinas, veículos, aparelhos, equipamentos'),
 (2, '16.02', 'Outros serviços de transporte de natureza municipal'),
 (3, '07.13', 'Dedetização, desinfecção, desinsetização, imunização, higienização, desratização, pulverização e congêneres'),
 (4, '14.10', 'Tinturaria e lavanderia'),
 (5, '17.01', 'Assessoria ou consultoria de qualquer natureza'),
 (6, '40.01', 'Análises laboratoriais de alimentos'),
 (7, '20.01', 'Serviços portuários, aeroportuários, ferroportuários, de terminais rodoviários'),
 (8, '14.05', 'Restauração, recondicionamento, acondicionamento, pintura, beneficiamento, lavagem, secagem, tingimento, galvanoplastia'),
 (9, '03.04', 'Locação de bens móveis e equipamentos')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_mat.codigo_atividade', 'id_codigo_atividade'), 9);

INSERT INTO kavro_mat.parametro_materiais (codigo_empresa, utiliza_workflow_produtos) VALUES (1, 0), (2, 1)
ON CONFLICT DO NOTHING;

-- Plant registries of the products.
INSERT INTO kavro_pec.inspecao_federal (id_inspecao_federal, codigo_inspecao, descricao) VALUES
 (1, 1234, 'SIF 1234 - FRIGORIFICO VALE DO TAQUARI')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_pec.inspecao_federal', 'id_inspecao_federal'), 1);

INSERT INTO kavro_ven.categoria_sif (id_categoria_sif, descricao) VALUES
 (1, 'CARNE BOVINA IN NATURA'), (2, 'MIUDOS'), (3, 'CARNE SUINA IN NATURA'), (4, 'PRODUTOS CARNEOS INDUSTRIALIZADOS')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_ven.categoria_sif', 'id_categoria_sif'), 4);

INSERT INTO kavro_pcp.ficha_tecnica (id_ficha_tecnica, codigo_ficha_tecnica, descricao, tipo) VALUES
 (1, 100, 'FICHA TECNICA LINGUICA TOSCANA', 'P'),
 (2, 101, 'FICHA TECNICA SALSICHA HOT DOG', 'P'),
 (3, 900, 'FICHA TECNICA CONDIMENTO (INSUMO)', 'I')
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_pcp.ficha_tecnica', 'id_ficha_tecnica'), 3);

INSERT INTO kavro_pcp.grupo (id_grupo, codigo_grupo, descricao, ativo) VALUES
 (1, 1, 'RENDIMENTO DESOSSA TRASEIRO', 1),
 (2, 2, 'RENDIMENTO DESOSSA DIANTEIRO', 1),
 (3, 3, 'RENDIMENTO SUINOS', 1),
 (4, 9, 'RENDIMENTO ANTIGO (INATIVO)', 0)
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_pcp.grupo', 'id_grupo'), 4);

-- Entities that supply the plant, and the supplier registry.
INSERT INTO kavro_ven.entidade (id_entidade, nome, cnpj_cpf, ativa, codigo_entidade) VALUES
 (10, 'Rolamentos Paraná Distribuidora Ltda', '44555666000177', 1, 10),
 (11, 'Química Limpa Higienização Industrial Ltda', '55666777000188', 1, 11),
 (12, 'Protege EPI Comércio de Equipamentos Ltda', '66777888000199', 1, 12),
 (13, 'Condimentos Serra Gaúcha Ltda', '77888999000100', 1, 13),
 (14, 'Refrigeração Polar Serviços Industriais Ltda', '88999000000111', 1, 14),
 (15, 'Papelão Vale Embalagens S.A.', '99000111000122', 1, 15),
 (16, 'Laboratório Análise de Alimentos Ltda', '10111222000133', 1, 16),
 (17, 'Frigoclima Armazéns Gerais Ltda', '21222333000144', 1, 17)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.fornecedor (codigo_fornecedor, razao_social, nome_fantasia, cgc, cidade, fax, fone, id_entidade) VALUES
 (1, 'Embalagens Sul Ltda', 'EMBALASUL', '11222333000144', 'ESTRELA', NULL, '(51) 3712-4400', 1),
 (2, 'Rolamentos Paraná Distribuidora Ltda', 'ROLAPAR', '44555666000177', 'CURITIBA', '(41) 3333-1001', '(41) 3333-1000', 10),
 (3, 'Química Limpa Higienização Industrial Ltda', 'QUIMICA LIMPA', '55666777000188', 'CAXIAS DO SUL', NULL, '(54) 3220-8800', 11),
 (4, 'Protege EPI Comércio de Equipamentos Ltda', 'PROTEGE EPI', '66777888000199', 'NOVO HAMBURGO', NULL, '(51) 3594-2020', 12),
 (5, 'Condimentos Serra Gaúcha Ltda', 'SERRA CONDIMENTOS', '77888999000100', 'BENTO GONCALVES', NULL, '(54) 3452-7070', 13),
 (6, 'Refrigeração Polar Serviços Industriais Ltda', 'POLAR REFRIGERACAO', '88999000000111', 'LAJEADO', NULL, '(51) 3714-5050', 14),
 (7, 'Papelão Vale Embalagens S.A.', 'PAPELAO VALE', '99000111000122', 'MONTENEGRO', '(51) 3632-9901', '(51) 3632-9900', 15),
 (8, 'Laboratório Análise de Alimentos Ltda', 'LAB ALIMENTOS', '10111222000133', 'PORTO ALEGRE', NULL, '(51) 3330-1212', 16),
 (9, 'Distribuidora Antiga Ltda', 'DISTRIBUIDORA ANTIGA', '33444555000166', 'CANOAS', NULL, NULL, 3)
ON CONFLICT DO NOTHING;

-- Warehouses, chambers and addresses.
INSERT INTO kavro_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome, local, central, valoriza_estoque,
    codigo_conta_contabil, codigo_objeto_custo, terceiros, id_entidade_relacionada, devolucao, ativo) VALUES
 (1, 1, 'ALMOXARIFADO CENTRAL', 'PREDIO ADMINISTRATIVO - TERREO', 1, 1, 5, 60, 0, NULL, 0, 1),
 (2, 1, 'CAMARA DE ESTOCAGEM CONGELADOS', 'BLOCO INDUSTRIAL - CAMARA 02', 0, 1, 4, 40, 0, NULL, 0, 1),
 (3, 1, 'EXPEDICAO RESFRIADOS', 'BLOCO INDUSTRIAL - DOCA 01', 0, 1, 4, 40, 0, NULL, 0, 1),
 (4, 1, 'ALMOXARIFADO DE EMBALAGENS', 'GALPAO 03', 0, 1, 6, 30, 0, NULL, 0, 1),
 (5, 1, 'ALMOXARIFADO DA MANUTENCAO', 'OFICINA MECANICA', 0, 1, 5, 50, 0, NULL, 0, 1),
 (6, 1, 'DEVOLUCAO / CONTROLE DE QUALIDADE', 'LABORATORIO', 0, 0, NULL, NULL, 0, NULL, 1, 1),
 (7, 1, 'ARMAZEM FRIGOCLIMA (TERCEIRO)', 'ESTRELA - RS', 0, 1, NULL, 40, 1, 17, 0, 1),
 (8, 1, 'ALMOXARIFADO ANTIGO (DESATIVADO)', 'GALPAO 01', 0, 0, NULL, NULL, 0, NULL, 0, 0),
 (9, 2, 'ARMAZEM GRANELEIRO GUARAPUAVA', 'GUARAPUAVA - PR', 1, 1, 7, 70, 0, NULL, 0, 1),
 (10, 2, 'ALMOXARIFADO GERAL PLANALTO', 'GUARAPUAVA - PR', 0, 1, NULL, NULL, 0, NULL, 0, 1)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_almoxarifado', (SELECT max(codigo_almoxarifado) FROM kavro_mat.almoxarifado));

INSERT INTO kavro_mat.camara (id_camara, codigo_camara, descricao, numero_camara, ativo) VALUES
 (1, 1, 'CAMARA 01 - RESFRIADOS 0 A 4 C', 1, 1),
 (2, 2, 'CAMARA 02 - CONGELADOS -18 C', 2, 1),
 (3, 3, 'TUNEL DE CONGELAMENTO', 3, 1),
 (4, 4, 'CAMARA 04 - MIUDOS (DESATIVADA)', 4, 0)
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_mat.camara', 'id_camara'), 4);

INSERT INTO kavro_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) VALUES
 (1, 'MERCADO INTERNO', 'D', 1), (2, 'UNIAO EUROPEIA', 'D', 1), (3, 'CHINA', 'D', 1), (4, 'RUSSIA (SUSPENSO)', 'D', 0)
ON CONFLICT DO NOTHING;

-- Rua/posição addresses: 12 in the frozen chamber, 8 in the chilled shipping dock, 4 in the third-party warehouse.
INSERT INTO kavro_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, busca, descricao, id_camara,
    unico, id_destino_abate, tipo_endereco, numero_posicoes, ativo, modo_armazenagem, permite_misturar_produtos)
SELECT n, 2, n, 'RUA ' || chr(64 + (n + 3) / 4) || ' - POSICAO ' || lpad(((n - 1) % 4 + 1)::text, 2, '0'), 2,
       0, CASE WHEN n <= 4 THEN 2 ELSE 1 END, 'C', 24, 1, 'P', 0
  FROM generate_series(1, 12) n
UNION ALL
SELECT 12 + n, 3, n, 'DOCA 01 - PULMAO ' || lpad(n::text, 2, '0'), 1, 0, 1, 'U', 1, 1, 'C', 1
  FROM generate_series(1, 8) n
UNION ALL
SELECT 20 + n, 7, n, 'FRIGOCLIMA - CAMARA ' || n, NULL, 0, NULL, 'L', 0, 1, 'P', 1
  FROM generate_series(1, 4) n
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_endereco_almoxarifado',
              (SELECT max(id_endereco_almoxarifado) FROM kavro_mat.endereco_almoxarifado));

INSERT INTO kavro_mat.motivo_bloqueio_endereco (id_motivo_bloqueio_endereco, descricao, acao, ativo) VALUES
 (1, 'MANUTENCAO NA ESTRUTURA PORTA-PALETE', 'B', 1),
 (2, 'AVARIA NO PISO / DRENAGEM', 'B', 1),
 (3, 'INTERDICAO PELA QUALIDADE', 'B', 1),
 (4, 'MANUTENCAO CONCLUIDA', 'D', 1),
 (5, 'LIBERADO PELA QUALIDADE', 'D', 1),
 (6, 'MOTIVO ANTIGO (INATIVO)', 'B', 0)
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_mat.motivo_bloqueio_endereco', 'id_motivo_bloqueio_endereco'), 6);

-- One address blocked and released again, one still blocked (the trigger sets their situation).
INSERT INTO kavro_mat.historico_bloqueio_endereco (id_endereco_almoxarifado, id_motivo_bloqueio_endereco, tipo, usuario, data, observacao)
SELECT * FROM (VALUES
 (3, 1, 'B', 'ana', localtimestamp(0) - interval '40 days', 'Longarina empenada na posição 03 da rua A.'),
 (3, 4, 'D', 'ana', localtimestamp(0) - interval '38 days', 'Longarina substituída pela manutenção.'),
 (7, 2, 'B', 'carla', localtimestamp(0) - interval '3 days', 'Ralo entupido, acúmulo de gelo no piso.')
) v(id_endereco, id_motivo, tipo, usuario, data, observacao)
WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.historico_bloqueio_endereco);

INSERT INTO kavro_mat.motivo_bloqueio_material (id_motivo_bloqueio_material, descricao, tipo, ativo) VALUES
 (1, 'ITEM DESCONTINUADO', 'B', 1),
 (2, 'FORNECEDOR DESQUALIFICADO', 'B', 1),
 (3, 'AGUARDANDO REGULARIZACAO DO CADASTRO FISCAL', 'B', 1),
 (4, 'CADASTRO EM DUPLICIDADE', 'B', 1),
 (5, 'REATIVACAO SOLICITADA PELO SETOR DE COMPRAS', 'D', 1),
 (6, 'CADASTRO FISCAL REGULARIZADO', 'D', 1),
 (7, 'BLOQUEIO GERAL INVENTARIO 2019 (INATIVO)', 'B', 0)
ON CONFLICT DO NOTHING;
SELECT setval(pg_get_serial_sequence('kavro_mat.motivo_bloqueio_material', 'id_motivo_bloqueio_material'), 7);

-- Label layouts of the plant.
UPDATE kavro_ven.layout_exp SET codigo_empresa = 1 WHERE codigo_empresa IS NULL;

-- Sales agents (with their block history), cities, customers and currencies of the lines.
INSERT INTO kavro_fin.representante (codigo_representante, razao_social, tipo) VALUES
 (1, 'JOAO CARLOS REPRESENTACOES LTDA', 'R'), (2, 'MARIA APARECIDA SUPERVISAO', 'S'),
 (3, 'PEDRO VENDAS DIRETAS', 'V'), (4, 'REVENDA BOA VISTA LTDA', 'X'), (5, 'ANTONIO BLOQUEADO REPRESENTACOES', 'R')
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fin.hist_bloqueio_representante (codigo_representante, tipo, data) VALUES
 (1, 'D', '2023-01-10'), (2, 'D', '2023-02-01'), (3, 'B', '2022-05-01'), (3, 'D', '2023-03-15'),
 (5, 'D', '2022-01-01'), (5, 'B', '2024-06-30');
INSERT INTO kavro_fin.cidade (id_cidade, codigo, descricao, uf) VALUES
 (1, 5002704, 'CAMPO GRANDE', 'MS'), (2, 5003702, 'DOURADOS', 'MS'), (3, 3550308, 'SAO PAULO', 'SP'),
 (4, 4106902, 'CURITIBA', 'PR'), (5, 5103403, 'CUIABA', 'MT')
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fin.cliente (codigo_cliente, razao_social, cgc, comporta_venda, venda_bloqueada) VALUES
 (1001, 'SUPERMERCADO CENTRAL LTDA', '11.222.333/0001-81', 1, 0),
 (1002, 'ACOUGUE BOM CORTE ME', '22.333.444/0001-90', 1, 0),
 (1003, 'FRIGORIFICO PARCEIRO SA', '33.444.555/0001-09', 1, 1)
ON CONFLICT DO NOTHING;
INSERT INTO kavro_fin.indice (codigo_indice, descricao) VALUES (1, 'REAL'), (2, 'DOLAR AMERICANO'), (3, 'EURO')
ON CONFLICT DO NOTHING;
INSERT INTO kavro_ven.linha_representante (sequencial_linha_representante, codigo_representante, sequencial_linha,
    desconto, acrescimo, principal) VALUES
 (1, 1, 1, 2.5, 0, 1), (2, 2, 1, 0, 1, NULL)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_linha_representante', 2);
INSERT INTO kavro_ven.linha_cidade (id_linha_cidade, sequencial_linha, id_cidade) VALUES (1, 2, 1)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_ven.sq_linha_cidade', 1);
